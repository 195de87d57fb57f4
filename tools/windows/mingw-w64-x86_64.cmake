# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-win64 --toolchain tools/windows/mingw-w64-x86_64.cmake \
#         -DQUELLOR_WINDOWS_DEPS=<folder with JsonCpp and GoogleTest>
# Programs of this build run under Wine: tests through CTest, each in the
# Wine prefix below the build folder. Debian installs no "wine64" command,
# only /usr/lib/wine/wine64. No display is used, and the DLL overrides keep
# Wine from offering Mono and Gecko or writing menu entries outside its
# prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUELLOR_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

set(QUELLOR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
  /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY
  WINEPREFIX=${QUELLOR_WINEPREFIX} WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
  /usr/lib/wine/wine64)
# The 32-bit programs of a 32-bit build, which these tests run too, in a
# 32-bit prefix of their own with Debian's wine32 loader: wine64 handed a
# 32-bit program exits 0 and runs nothing.
set(QUELLOR_WINEPREFIX32 ${CMAKE_BINARY_DIR}/wineprefix32 CACHE PATH "Wine prefix the 32-bit programs run in")
set(QUELLOR_WINE32_EMULATOR
  /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY
  WINEPREFIX=${QUELLOR_WINEPREFIX32} WINEARCH=win32 WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
  /usr/lib/wine/wine)
