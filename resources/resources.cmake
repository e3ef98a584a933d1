# Icons compiled into the program, the help document placed beside it, and what a Linux
# desktop needs to list the program in its menu. Included from the top-level CMakeLists.txt.

set(ORDWICK_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

qt_add_resources(ordwick_lib "ordwick_resources"
    PREFIX "/"
    BASE ${ORDWICK_RESOURCES_DIR}
    FILES
        ${ORDWICK_RESOURCES_DIR}/icons/ordwick-32.png
        ${ORDWICK_RESOURCES_DIR}/icons/ordwick-16.png
        ${ORDWICK_RESOURCES_DIR}/icons/about-32.png
        ${ORDWICK_RESOURCES_DIR}/icons/about-16.png)

# The Help window reads Ordwick.RTF from the program's own folder. The copy placed
# there carries the program's version in its last line (@PROJECT_VERSION@ in the source).
configure_file(${ORDWICK_RESOURCES_DIR}/Ordwick.RTF ${CMAKE_BINARY_DIR}/Ordwick.RTF @ONLY)
add_custom_target(ordwick_help_document ALL DEPENDS ${CMAKE_BINARY_DIR}/Ordwick.RTF)

install(FILES ${CMAKE_BINARY_DIR}/Ordwick.RTF DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORDWICK_RESOURCES_DIR}/ordwick.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORDWICK_RESOURCES_DIR}/icons/ordwick-32.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ordwick.png)
install(FILES ${ORDWICK_RESOURCES_DIR}/icons/ordwick-16.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps RENAME ordwick.png)
