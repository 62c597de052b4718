# The Debian package (cpack -G DEB in the build folder): what cmake --install puts in place,
# under /usr. Its dependencies are the packages of the shared libraries the program links
# (dpkg-shlibdeps) and the programs and fonts it needs at run time.
# The package takes the program and its files as built; making it does not first build the
# tests and benchmarks too (build foliantpro, or everything, before cpack).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME foliantpro)
set(CPACK_PACKAGE_VENDOR Northvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "List a folder's files and print or export the list")
# Lines of the package's description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "FoliantPro lists a folder's files, one level deep or recursively, filtered,\n"
    "with the detail columns you tick, and prints or exports the list: print with\n"
    "preview, clipboard text or HTML, CSV/TXT, XLS, HTML, fixed-width text, RTF\n"
    "and PDF. It also writes a directory summary report and a directory tree.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.northvale.example/foliantpro)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Northvale <foliantpro@northvale.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening outputs with the desktop's programs; the fonts the outputs are measured and drawn
# with; Qt's X11 platform plugin, which Qt only recommends.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "xdg-utils, fonts-liberation2, fonts-dejavu-core, fonts-symbola, fonts-noto-core, fonts-wqy-zenhei, qt6-qpa-plugins")
include(CPack)
