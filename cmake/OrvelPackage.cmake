# The Debian package: `cpack -G DEB` in a build folder (./package.sh makes a Release one). The
# libraries it needs are found by dpkg-shlibdeps; the Qt platform plugins are loaded at run time,
# so they are named by hand.
set(CPACK_PACKAGE_NAME orvel-reports)
set(CPACK_PACKAGE_VENDOR "Kestrin")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reports over customs declarations")
set(CPACK_PACKAGE_DESCRIPTION "Orvel Reports keeps a library of report definitions over customs \
declarations, lets an operator design them as a three-level grid, runs them against the \
declaration database and prints, previews and exports the pages (PDF, XLS, XLSX). \
orvel-report-run runs a report without a window, also every morning through a systemd user \
timer; orvel-demo-db writes a demo declaration database.")
set(CPACK_PACKAGE_CONTACT "Orvel Reports maintainers <orvel-reports@localhost>")
# Installed with DESTDIR into the staging folder and the prefix /usr, so the unit's ExecStart
# names /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation2, fonts-crosextra-carlito")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/orvel-reports")
include(CPack)
