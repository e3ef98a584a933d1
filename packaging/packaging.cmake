# A quick Debian package: `cpack -G DEB` in any build folder. The package proper comes
# from debian/ (scripts/package builds it with dpkg-buildpackage and checks it); this one
# holds the same files. Included last from the top-level CMakeLists.txt, so it sees every
# install rule.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ordwick)
set(CPACK_PACKAGE_VENDOR "The Ordwick developers")
set(CPACK_PACKAGE_CONTACT "The Ordwick developers <ordwick@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/ordwick/ordwick")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sort the files of a folder into letter folders")
# Debian's extended description: lines begin with a space, an empty line is " .".
set(CPACK_PACKAGE_DESCRIPTION
"Ordwick sorts, or sifts, the files of one folder into subfolders of a
destination named after the upper-cased first character of each file name:
apple.jpg goes to DEST/A/. Files are moved or copied, a file already at the
destination is replaced or left alone, and every action is logged with a
summary of counts. A file that cannot be moved or copied stays where it was.
.
The package holds the desktop program ordwick and the command-line tool
ordwick-sift, which runs the same sort from scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)

set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The same version as debian/changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the windowing system's plugin at run time, so no library names it; without
# it the window cannot open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# That package holds X11's plugin; a Wayland session's comes apart. Qt's own texts in
# the window's language come from the system's Qt translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

# Each test run installs the build into a temporary root and checks the tree.
if(ORDWICK_BUILD_TESTS)
    add_test(NAME check_install
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-install ${CMAKE_BINARY_DIR})
    set_tests_properties(check_install PROPERTIES SKIP_RETURN_CODE 77 LABELS packaging)
endif()
