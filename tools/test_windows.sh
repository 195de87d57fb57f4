#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64 and runs their tests
# under Wine, the 64-bit programs in a 64-bit prefix and the 32-bit ones in a
# 32-bit prefix (Debian's wine32). tools/test.sh calls it after the Linux
# build, whose quellor-report the Windows one must agree with; it also runs
# on its own.
#   build-windows-deps/   JsonCpp and GoogleTest built for Windows (kept)
#   build-win64-release/  64-bit Release build: the programs and the installer
#   build-win32/          32-bit Release build: the programs and the installer
#   build-win64/          64-bit test build and every test, the Release
#                         builds' included; Wine's prefixes wineprefix/
#                         (64-bit) and wineprefix32/ (32-bit), and those of
#                         the virtual display (wineprefix*-display*/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source tools/windows/wine_prefix.sh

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
linux_site=
[ -x build/site/quellor-site ] && linux_site=$root/build/site/quellor-site

# What players get is built for release, each width its own tree: the two
# programs and the installer that packs them. The tests run these programs
# and installers as they are.
for width in 64 32; do
  if [ "$width" = 64 ]; then
    tree=build-win64-release triplet=x86_64
  else
    tree=build-win32 triplet=i686
  fi
  cmake -S . -B "$tree" --toolchain "$root/tools/windows/mingw-w64-$triplet.cmake" \
    -DQUELLOR_WINDOWS_DEPS="$root/build-windows-deps/$triplet" -DCMAKE_BUILD_TYPE=Release \
    -DQUELLOR_BUILD_TESTS=OFF -DQUELLOR_BUILD_BENCHMARKS=OFF >/dev/null
  nice cmake --build "$tree" -j"$(nproc)" --target quellor-installer
done

# The test build compiles without optimisation or debug information, which
# halves its compile time.
cmake -S . -B build-win64 --toolchain "$root/tools/windows/mingw-w64-x86_64.cmake" \
  -DQUELLOR_WINDOWS_DEPS="$root/build-windows-deps/x86_64" -DCMAKE_BUILD_TYPE=None \
  -DQUELLOR_LINUX_REPORT="$linux_report" -DQUELLOR_LINUX_GALLERY="$linux_gallery" \
  -DQUELLOR_LINUX_DRAG_PROBE="$linux_drag_probe" \
  -DQUELLOR_RELEASE_BUILD_64="$root/build-win64-release" -DQUELLOR_RELEASE_BUILD_32="$root/build-win32" \
  -DQUELLOR_LINUX_SITE="$linux_site" >/dev/null
nice cmake --build build-win64 -j"$(nproc)"

tools/windows/check_program.sh build-win64/app/quellor-report.exe 64
tools/windows/check_program.sh build-win64-release/app/quellor-report.exe 64
tools/windows/check_program.sh build-win32/app/quellor-report.exe 32
tools/windows/check_program.sh build-win64/app/quellor-detector.exe 64 gui
tools/windows/check_program.sh build-win64-release/app/quellor-detector.exe 64 gui
tools/windows/check_program.sh build-win32/app/quellor-detector.exe 32 gui
ls build-win64-release/installer/quellor-detector-*-win64-installer.exe \
  build-win32/installer/quellor-detector-*-win32-installer.exe

# One Wine server for each prefix, for the whole run, started before the
# first program and warmed up by wineboot: a test that starts the server
# itself would leave Wine's services holding its output open, and CTest
# would wait on them. The settings match the emulators' (the toolchain file,
# tests/windows/release/).
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
unset DISPLAY WAYLAND_DISPLAY
prefixes=("$root/build-win64/wineprefix" "$root/build-win64/wineprefix32")
stop_prefixes() {
  local prefix
  for prefix in "${prefixes[@]}"; do wine_prefix_stop "$prefix"; done
}
trap stop_prefixes EXIT
# start_prefix 32|64 DIR: the prefix made (on first use) and its server
# running, with Wine's null display driver and the fonts the programs ask
# for.
start_prefix() {
  local wine prefix=$2 name
  wine=$(wine_loader "$1")
  local -a env=(env WINEPREFIX="$prefix")
  [ "$1" = 32 ] && env+=(WINEARCH=win32)
  mkdir -p "$prefix"
  "${env[@]}" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  "${env[@]}" /usr/lib/wine/wineserver64 -p
  # Plain wineboot: Wine initialises a new prefix by itself, and "--init" on
  # top of that starts a second services.exe, which locks the service
  # database; RpcSs then never starts, and a program's first window waits
  # seconds on it.
  "${env[@]}" "$wine" wineboot </dev/null >/dev/null 2>&1
  # Without a display Wine's X11 driver makes no top-level window at all;
  # its null driver makes them, unseen, as the window backend's tests need.
  # Wine picks the driver when its desktop starts, hence the restart.
  "${env[@]}" "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  # The kit's text font by both its names, as Windows knows it, to the
  # Debian face that covers Simplified Chinese (fonts-wqy-microhei); the
  # dialogs' face too.
  for name in '微软雅黑' 'Microsoft YaHei' '宋体' 'SimSun'; do
    LC_ALL=C.UTF-8 "${env[@]}" "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" \
      /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
  done
  "${env[@]}" /usr/lib/wine/wineserver64 -k
  "${env[@]}" /usr/lib/wine/wineserver64 -w
  "${env[@]}" /usr/lib/wine/wineserver64 -p
  "${env[@]}" "$wine" wineboot </dev/null >/dev/null 2>&1
}
start_prefix 64 "${prefixes[0]}"
start_prefix 32 "${prefixes[1]}"

ctest --test-dir build-win64 --output-on-failure
