# The Windows installer (packaging/windows/Installer.nsi), made with
# Debian's makensis when a Release build has the player's program:
#   quellor-detector-<version>-win64-installer.exe (64-bit build) or
#   quellor-detector-<version>-win32-installer.exe (32-bit build)
# holding quellor-detector.exe and quellor-report.exe. Players get optimised
# programs only: other builds (the tests', unoptimised) make no installer.
# The tests check the Release builds' installers (tests/windows/release/).
find_program(QUELLOR_MAKENSIS makensis)
if(NOT QUELLOR_MAKENSIS OR NOT TARGET quellor-detector OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  return()
endif()

include(${PROJECT_SOURCE_DIR}/res/cmake/WindowTitle.cmake)
quellor_read_window_title(${PROJECT_SOURCE_DIR}/res/Texts.h product_name)
get_target_property(icon quellor_windows_resources QUELLOR_ICON_FILE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(arch x64)
  set(suffix win64)
else()
  set(arch x86)
  set(suffix win32)
endif()

set(installer_dir ${PROJECT_BINARY_DIR}/installer)
set(QUELLOR_INSTALLER ${installer_dir}/quellor-detector-${PROJECT_VERSION}-${suffix}-installer.exe)
# The script reads its settings from this file (UTF-8, like the product's
# name); makensis's command line would pass the name through the locale.
file(GENERATE OUTPUT ${installer_dir}/InstallerDefines.nsh CONTENT
"!define PRODUCT_NAME \"${product_name}\"
!define VERSION \"${PROJECT_VERSION}\"
!define ARCH ${arch}
!define DETECTOR \"$<TARGET_FILE:quellor-detector>\"
!define REPORT \"$<TARGET_FILE:quellor-report>\"
!define ICON \"${icon}\"
!define OUTFILE \"${QUELLOR_INSTALLER}\"
")
set(script ${PROJECT_SOURCE_DIR}/packaging/windows/Installer.nsi)
add_custom_command(
  OUTPUT ${QUELLOR_INSTALLER}
  COMMAND ${QUELLOR_MAKENSIS} -INPUTCHARSET UTF8 -V2 -WX -NOCD "-X!addincludedir ${installer_dir}" ${script}
  DEPENDS ${script} ${installer_dir}/InstallerDefines.nsh quellor-detector quellor-report ${icon}
  COMMENT "Making the installer ${QUELLOR_INSTALLER}"
  VERBATIM)
add_custom_target(quellor-installer ALL DEPENDS ${QUELLOR_INSTALLER})
add_dependencies(quellor-installer quellor_windows_resources)
