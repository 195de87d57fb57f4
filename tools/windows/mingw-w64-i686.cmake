# 32-bit Windows, the original program's target, with Debian's mingw-w64
# (g++-mingw-w64-i686-posix). Built and checked, never run: these build
# machines cannot execute 32-bit x86 code, so there is no emulator and no
# test is registered.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUELLOR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
