#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64 and runs the 64-bit
# tests under Wine. tools/test.sh calls it after the Linux build, whose
# quellor-report the Windows one must agree with; it also runs on its own.
#   build-windows-deps/  JsonCpp and GoogleTest built for Windows (kept)
#   build-win64/         64-bit build and tests; Wine's prefix in wineprefix/
#   build-win32/         32-bit build of the programs, checked, not run
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/deps.sh windows
tools/windows/build_deps.sh build-windows-deps

# Every header of the GUI side compiles alone for Windows.
tools/windows/check_headers.sh "$root/build-windows-deps/x86_64"

linux_report=
[ -x build/app/quellor-report ] && linux_report=$root/build/app/quellor-report
linux_gallery=
[ -x build/tools/gallery/quellor-gallery ] && linux_gallery=$root/build/tools/gallery/quellor-gallery
linux_drag_probe=
[ -x build/tests/ui/quellor_text_drag_probe ] && linux_drag_probe=$root/build/tests/ui/quellor_text_drag_probe

# The test build compiles without optimisation or debug information, which
# halves its compile time; the 32-bit programs are built for release.
cmake -S . -B build-win64 --toolchain "$root/tools/windows/mingw-w64-x86_64.cmake" \
  -DQUELLOR_WINDOWS_DEPS="$root/build-windows-deps/x86_64" -DCMAKE_BUILD_TYPE=None \
  -DQUELLOR_LINUX_REPORT="$linux_report" -DQUELLOR_LINUX_GALLERY="$linux_gallery" \
  -DQUELLOR_LINUX_DRAG_PROBE="$linux_drag_probe" >/dev/null
nice cmake --build build-win64 -j"$(nproc)"

cmake -S . -B build-win32 --toolchain "$root/tools/windows/mingw-w64-i686.cmake" \
  -DQUELLOR_WINDOWS_DEPS="$root/build-windows-deps/i686" -DCMAKE_BUILD_TYPE=Release \
  -DQUELLOR_BUILD_TESTS=OFF >/dev/null
nice cmake --build build-win32 -j"$(nproc)"

tools/windows/check_program.sh build-win64/app/quellor-report.exe 64
tools/windows/check_program.sh build-win32/app/quellor-report.exe 32
tools/windows/check_program.sh build-win64/app/quellor-detector.exe 64 gui
tools/windows/check_program.sh build-win32/app/quellor-detector.exe 32 gui
ls build-win64/installer/quellor-detector-*-win64-installer.exe build-win32/installer/quellor-detector-*-win32-installer.exe

# One Wine server for the whole run, started before the first program and
# warmed up by wineboot: a test that starts the server itself would leave
# Wine's services holding its output open, and CTest would wait on them.
# The settings match the emulator's in the toolchain file.
export WINEPREFIX=$root/build-win64/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver64 -k 2>/dev/null || true
/usr/lib/wine/wineserver64 -p
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
# Plain wineboot: Wine initialises a new prefix by itself, and "--init" on
# top of that starts a second services.exe, which locks the service
# database; RpcSs then never starts, and a program's first window waits
# seconds on it.
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
# Without a display Wine's X11 driver makes no top-level window at all;
# its null driver makes them, unseen, as the window backend's tests need.
# Wine picks the driver when its desktop starts, hence the restart.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
# The kit's text font by both its names, as Windows knows it, to the Debian
# face that covers Simplified Chinese (fonts-wqy-microhei).
for name in '微软雅黑' 'Microsoft YaHei'; do
  LC_ALL=C.UTF-8 /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /d 'WenQuanYi Micro Hei' /f \
    >/dev/null 2>&1
done
/usr/lib/wine/wineserver64 -k
/usr/lib/wine/wineserver64 -w
/usr/lib/wine/wineserver64 -p
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1

ctest --test-dir build-win64 --output-on-failure
