# 32-bit Windows, the original program's target, with Debian's mingw-w64
# (g++-mingw-w64-i686-posix). A Release build of the programs and the
# installer; the 64-bit test build runs them under Wine in a 32-bit prefix
# (QUELLOR_WINE32_EMULATOR of mingw-w64-x86_64.cmake), so this build
# registers no test of its own.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUELLOR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
