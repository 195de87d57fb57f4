# Shared part of the two mingw-w64 toolchain files; QUELLOR_MINGW_TRIPLET
# names the target (x86_64-w64-mingw32 or i686-w64-mingw32).
#
# Optional cache value: QUELLOR_WINDOWS_DEPS, the folder where JsonCpp and
# GoogleTest for this target are installed (tools/windows/build_deps.sh).
# pkg-config and the find commands then look there and in the compiler's own
# folder only, never at the build machine's libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUELLOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUELLOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUELLOR_MINGW_TRIPLET}-windres)

# Try-compile projects read this file again; they need the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUELLOR_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${QUELLOR_MINGW_TRIPLET})
if(QUELLOR_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${QUELLOR_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${QUELLOR_WINDOWS_DEPS}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /usr/${QUELLOR_MINGW_TRIPLET}/lib/pkgconfig)
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program per target. With the posix thread model,
# -static-libgcc -static-libstdc++ still leave libwinpthread-1.dll to be
# found at run time; -static takes it in as well.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
