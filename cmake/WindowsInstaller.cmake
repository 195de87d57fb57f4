# The Windows installer (packaging/windows/Installer.nsi), made with
# Debian's makensis when the build has the player's program:
#   quellor-detector-<version>-win64-installer.exe (64-bit build) or
#   quellor-detector-<version>-win32-installer.exe (32-bit build)
# holding quellor-detector.exe and quellor-report.exe.
find_program(QUELLOR_MAKENSIS makensis)
if(NOT QUELLOR_MAKENSIS OR NOT TARGET quellor-detector)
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

# Under Wine (the 64-bit build's tests): a silent install, its files, the
# shortcut and the uninstall entry, then a silent uninstall that leaves
# nothing behind.
if(QUELLOR_BUILD_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR AND QUELLOR_WINEPREFIX)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME installer
    COMMAND /usr/bin/env WINEPREFIX=${QUELLOR_WINEPREFIX}
      ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/windows/test_installer.py ${QUELLOR_INSTALLER}
      --product ${product_name} --version ${PROJECT_VERSION} --program-files "Program Files"
      --file quellor-detector.exe=$<TARGET_FILE:quellor-detector>
      --file quellor-report.exe=$<TARGET_FILE:quellor-report>
      -- ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
