# The core library (sift/, platform/fs/) knows no window: none of its files may include
# a header of Qt Gui or Qt Widgets, of ui/, or of any other folder of ordwick_widgets.
# Included from the top-level CMakeLists.txt after every library folder, it adds a
# check that runs before the core is compiled, again whenever a core file changes,
# and stops the build naming the file and the header. The same file is the
# check itself, run by cmake -P.

if(NOT CMAKE_SCRIPT_MODE_FILE)
    get_target_property(ordwick_core_files ordwick_core SOURCES)
    get_target_property(ordwick_widgets_files ordwick_widgets SOURCES)

    # Headers of our own widgets library, by the path an #include names them.
    set(forbidden)
    foreach(file IN LISTS ordwick_widgets_files)
        if(file MATCHES "\\.h$")
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
            list(APPEND forbidden ${relative})
        endif()
    endforeach()
    # Every header Qt Gui and Qt Widgets install, by the names <QWidget> and
    # <QtWidgets/QWidget> alike.
    foreach(module Gui Widgets)
        get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            get_filename_component(name ${dir} NAME)
            if(name STREQUAL "Qt${module}")
                file(GLOB headers RELATIVE ${dir} ${dir}/*)
                foreach(header IN LISTS headers)
                    list(APPEND forbidden ${header} Qt${module}/${header})
                endforeach()
            endif()
        endforeach()
    endforeach()

    set(checked)
    foreach(file IN LISTS ordwick_core_files)
        if(file MATCHES "\\.(cpp|h)$")
            list(APPEND checked ${file})
        endif()
    endforeach()

    set(input ${CMAKE_BINARY_DIR}/core-includes/input.cmake)
    set(stamp ${CMAKE_BINARY_DIR}/core-includes/checked)
    # Written only when it changes, so an unchanged tree is not checked again.
    file(CONFIGURE OUTPUT ${input} CONTENT
        "set(ORDWICK_CORE_FILES [[${checked}]])\nset(ORDWICK_FORBIDDEN [[${forbidden}]])\n")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DSTAMP=${stamp} -P ${CMAKE_CURRENT_LIST_FILE}
        DEPENDS ${checked} ${input} ${CMAKE_CURRENT_LIST_FILE}
        COMMENT "Checking that the core library includes no window header"
        VERBATIM)
    add_custom_target(ordwick_core_includes DEPENDS ${stamp})
    add_dependencies(ordwick_core ordwick_core_includes)
    return()
endif()

cmake_minimum_required(VERSION 3.25)
include(${INPUT})
set(faults)
foreach(file IN LISTS ORDWICK_CORE_FILES)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
            set(header ${CMAKE_MATCH_1})
            if(header MATCHES "^ui/" OR header IN_LIST ORDWICK_FORBIDDEN)
                list(APPEND faults "${shown} includes ${header}")
            endif()
        endif()
    endforeach()
endforeach()
if(faults)
    list(JOIN faults "\n  " shown)
    message(FATAL_ERROR "The core library (sift/, platform/fs/) includes a header of the "
        "windows; move the code that needs it into ordwick_widgets:\n  ${shown}")
endif()
file(TOUCH ${STAMP})
