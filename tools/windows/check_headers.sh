#!/usr/bin/env bash
# Compiles every header of the program's GUI-side folders (platform/, ui/,
# res/, submit/, app/) alone for 64-bit Windows with mingw-w64: the seams
# the Windows windows will be built on carry only our own types and the
# standard library's (and JsonCpp's), whatever system they are compiled for.
# tools/test_windows.sh runs it; it also runs on its own (a few seconds).
#   usage: check_headers.sh [WINDOWS_DEPS]   (default build-windows-deps/x86_64)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deps=${1:-$root/build-windows-deps/x86_64}
compiler=x86_64-w64-mingw32-g++
command -v "$compiler" >/dev/null || { echo "check_headers.sh: $compiler is missing (tools/deps.sh windows)" >&2; exit 1; }
[ -f "$deps/include/json/json.h" ] || { echo "check_headers.sh: no JsonCpp in $deps (tools/windows/build_deps.sh)" >&2; exit 1; }

includes=(-I "$root" -I "$deps/include")
# Headers a Windows build generates, where one has been made.
for generated in "$root"/build-win64/include/*/; do
  [ -d "$generated" ] && includes+=(-I "$generated")
done

# The folders of other systems' backends are left out: they are built only
# where their system is and are included only by their own files and their
# tests.
#   platform/gtk/                      the GTK 3 backend
#   platform/linux/, app/linux/        Linux services (descriptors, the session bus)
#   ui/cairo/                          the drawing layer on cairo and pango
#   submit/browser/linux/, webkit/     the browser helper process and WebKitGTK
excluded='^(platform/gtk|platform/linux|app/linux|ui/cairo|submit/browser/linux|submit/browser/webkit)/'

mapfile -t headers < <(find platform ui res submit app -name '*.h' | sort | grep -Ev "$excluded")
export compiler
check() {
  echo "#include \"$1\"" | "$compiler" -std=c++20 -fsyntax-only -x c++ "${@:2}" - 2>&1 || echo "FAILED $1"
}
export -f check
# The compiler's messages go to standard error as they are, through the
# descriptor: opening /dev/stderr anew would truncate a log file it is.
output=$(printf '%s\n' "${headers[@]}" | xargs -P "$(nproc)" -I{} bash -c 'check "$@"' _ {} "${includes[@]}")
[ -z "$output" ] || printf '%s\n' "$output" >&2
failures=$(grep -c '^FAILED ' <<<"$output" || true)
echo "check_headers.sh: ${#headers[@]} headers compiled alone for Windows, $failures failed"
[ "$failures" -eq 0 ]
