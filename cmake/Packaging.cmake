# `cpack -G DEB` in the build folder makes quellor-detector_<version>_<arch>.deb
# from the install rules: the program, quellor-report, the browser helper
# where it is built, the desktop entry, the icons and the metainfo.
# dpkg-shlibdeps names the libraries' packages; what the program needs
# beyond libraries is named here: the fonts its windows draw with (a CJK
# face for the Chinese texts, the metric twin of Arial for the entry fields)
# and pci.ids, which names the graphics adapters in the report.
set(QUELLOR_PACKAGE_MAINTAINER "Quellor" CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellor-detector)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quellor)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hardware report tool of the game Quellor")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The players' tool alone: quellor-site (install component "site") has a
# package of its own (site/packaging/make_deb.sh).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELLOR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, fonts-liberation2, pci.ids")
# Below the summary line; CPack indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Players of Quellor run Quellor-电脑配置检测器 once: one translucent window
detects the computer's processor, graphics adapters, memory and operating
system, takes a phone number and an e-mail address and sends the signed
hardware report to the game's site.

quellor-report prints the same report on a terminal.")
if(QUELLOR_SITE_ROOT)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUELLOR_SITE_ROOT}")
endif()

include(CPack)
