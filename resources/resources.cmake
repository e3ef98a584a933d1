# Icons compiled into the program, the help document placed beside it, and what a Linux
# desktop needs to list the program in its menu. Included from the top-level CMakeLists.txt.

set(ORDWICK_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

qt_add_resources(ordwick_widgets "ordwick_resources"
    PREFIX "/"
    BASE ${ORDWICK_RESOURCES_DIR}
    FILES
        ${ORDWICK_RESOURCES_DIR}/icons/ordwick-32.png
        ${ORDWICK_RESOURCES_DIR}/icons/ordwick-16.png
        ${ORDWICK_RESOURCES_DIR}/icons/about-32.png
        ${ORDWICK_RESOURCES_DIR}/icons/about-16.png)

# The Help window reads Ordwick.RTF from the program's own folder.
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/Ordwick.RTF
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${ORDWICK_RESOURCES_DIR}/Ordwick.RTF ${CMAKE_BINARY_DIR}/Ordwick.RTF
    DEPENDS ${ORDWICK_RESOURCES_DIR}/Ordwick.RTF
    COMMENT "Placing the help document beside the program")
add_custom_target(ordwick_help_document ALL DEPENDS ${CMAKE_BINARY_DIR}/Ordwick.RTF)

install(FILES ${ORDWICK_RESOURCES_DIR}/Ordwick.RTF DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORDWICK_RESOURCES_DIR}/ordwick.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORDWICK_RESOURCES_DIR}/icons/ordwick-32.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ordwick.png)
install(FILES ${ORDWICK_RESOURCES_DIR}/icons/ordwick-16.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps RENAME ordwick.png)
