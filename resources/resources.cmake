# Icons compiled into the program, the help document placed beside it, and what a Linux
# desktop needs to list, show and document the program. Included from the top-level
# CMakeLists.txt.

set(ORDWICK_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

qt_add_resources(ordwick_widgets "ordwick_resources"
    PREFIX "/"
    BASE ${ORDWICK_RESOURCES_DIR}
    FILES
        ${ORDWICK_RESOURCES_DIR}/icons/ordwick-32.png
        ${ORDWICK_RESOURCES_DIR}/icons/ordwick-16.png
        ${ORDWICK_RESOURCES_DIR}/icons/about-32.png
        ${ORDWICK_RESOURCES_DIR}/icons/about-16.png)

# The Help window reads Ordwick.RTF beside the program first, so a build runs with the
# document of its own tree. The copy placed there carries the program's version in its
# last line (@PROJECT_VERSION@ in the source).
configure_file(${ORDWICK_RESOURCES_DIR}/Ordwick.RTF ${CMAKE_BINARY_DIR}/Ordwick.RTF @ONLY)
add_custom_target(ordwick_help_document ALL DEPENDS ${CMAKE_BINARY_DIR}/Ordwick.RTF)

# Man pages and the changelog are installed compressed, as Debian keeps them; -n leaves
# the time and name out, so the same text gives the same bytes.
find_program(ORDWICK_GZIP gzip REQUIRED)
set(ORDWICK_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
function(ordwick_compress source name)
    set(output ${ORDWICK_COMPRESSED_DIR}/${name}.gz)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORDWICK_COMPRESSED_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ORDWICK_COMPRESSED_DIR}/${name}
        COMMAND ${ORDWICK_GZIP} -9nf ${ORDWICK_COMPRESSED_DIR}/${name}
        DEPENDS ${source}
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY ORDWICK_COMPRESSED_FILES ${output})
endfunction()

ordwick_compress(${ORDWICK_RESOURCES_DIR}/man/ordwick.1 ordwick.1)
ordwick_compress(${ORDWICK_RESOURCES_DIR}/man/ordwick-sift.1 ordwick-sift.1)
ordwick_compress(${ORDWICK_RESOURCES_DIR}/../packaging/changelog changelog)
get_property(ordwick_compressed_files GLOBAL PROPERTY ORDWICK_COMPRESSED_FILES)
add_custom_target(ordwick_compressed_documents ALL DEPENDS ${ordwick_compressed_files})

set(ORDWICK_APP_ID io.github.ordwick.Ordwick)
set(ORDWICK_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/ordwick)

install(FILES ${CMAKE_BINARY_DIR}/Ordwick.RTF DESTINATION ${CMAKE_INSTALL_DATADIR}/ordwick)
install(FILES ${ORDWICK_RESOURCES_DIR}/${ORDWICK_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORDWICK_RESOURCES_DIR}/${ORDWICK_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${ORDWICK_RESOURCES_DIR}/icons/ordwick-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ordwick.png)
endforeach()
install(FILES ${ORDWICK_RESOURCES_DIR}/icons/ordwick.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ORDWICK_COMPRESSED_DIR}/ordwick.1.gz ${ORDWICK_COMPRESSED_DIR}/ordwick-sift.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence in the machine-readable form Debian reads, under the name it looks for.
install(FILES ${ORDWICK_RESOURCES_DIR}/../packaging/copyright DESTINATION ${ORDWICK_DOC_DIR})
install(FILES ${ORDWICK_COMPRESSED_DIR}/changelog.gz DESTINATION ${ORDWICK_DOC_DIR})
