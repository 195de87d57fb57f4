#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quick when everything is present: only missing packages go to apt-get.
#   tools/deps.sh build   what the tool and quellor-report need to build and run
#   tools/deps.sh display the above plus a virtual X display with a compositor,
#                         synthetic input and the X clipboard, with which
#                         tools/run.sh plays the player where it finds no display
#   tools/deps.sh test    the above plus what the tests and benchmarks need
#   tools/deps.sh bench   the above plus the site's load tools and the nginx it
#                         is measured against (bench/site/)
#   tools/deps.sh windows what the Windows builds need (tools/test_windows.sh):
#                         mingw-w64, Wine (64-bit, and Debian's wine32 from the
#                         i386 architecture, which it adds, for the 32-bit
#                         programs), NSIS, GoogleTest's sources, Python (the
#                         icon file), and Debian's source index, from which
#                         JsonCpp's sources come; for the Windows programs on
#                         a virtual X display (tools/windows/wine_display.sh)
#                         the display packages, xclip and the CJK font that
#                         stands in for Microsoft YaHei
#   tools/deps.sh --list NAME  prints list NAME's packages, installs nothing
set -euo pipefail

list_only=false
if [ "${1:-}" = --list ]; then
  list_only=true
  shift
fi

build_packages=(
  g++ cmake make pkg-config
  libgtk-3-dev libatk-bridge2.0-dev libjsoncpp-dev libzstd-dev libcurl4-openssl-dev libwebkit2gtk-4.1-dev
  fonts-wqy-microhei fonts-noto-cjk fonts-liberation2
  pci.ids
  python3 curl
  libmicrohttpd-dev libpq-dev libsqlite3-dev libssl-dev libjemalloc-dev
  chromium
)
display_packages=(
  xvfb xauth xcompmgr xdotool x11-utils imagemagick xclip
)
test_packages=(
  "${display_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev openssl
  libx11-dev libxdamage-dev librsvg2-bin
  openbox
  desktop-file-utils appstream dpkg-dev file
  dbus-daemon
  valgrind
  clang libclang-rt-14-dev llvm-14
  hwinfo
  dbus-daemon at-spi2-core python3-pyatspi
  postgresql-15 postgresql-client-15
  nodejs
)
# The survey's browser test takes playwright-core from npm: Debian's npm,
# unless Node.js came with its own (NodeSource's nodejs holds both).
command -v npm >/dev/null 2>&1 || test_packages+=(npm)
site_bench_packages=(
  wrk hey nginx-light
)
# libjsoncpp-dev and libzstd-dev name the versions whose sources the Windows
# build uses; libcairo2-dev and libzstd-dev build the skin decoder for the
# build machine.
windows_packages=(
  cmake pkg-config libjsoncpp-dev libzstd-dev libcairo2-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 wine32:i386 dpkg-dev googletest
  nsis
  python3
  "${display_packages[@]}" xclip fonts-wqy-microhei
)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  build) ;;
  display) wanted+=("${display_packages[@]}") ;;
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${site_bench_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *) echo "usage: tools/deps.sh [--list] [build|display|test|windows]" >&2; exit 2 ;;
esac
if $list_only; then
  printf '%s\n' "${wanted[@]}" | sort -u
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another install may hold dpkg's lock for a while; wait for it rather than fail.
apt_options=(-o DPkg::Lock::Timeout=900)

# apt-get source needs the source index (deb-src) next to the package
# index; Debian's images come without it. Adds one entry per configured
# Debian suite, the same archives with Types deb-src.
ensure_source_index() {
  if apt-cache showsrc libjsoncpp 2>/dev/null | grep -q '^Package: libjsoncpp$'; then return; fi
  echo "Adding Debian's source index (deb-src) to apt's sources" >&2
  local list=/etc/apt/sources.list.d/quellor-deb-src
  local debian_sources=()
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list.sources" ] && debian_sources+=("$file")
  done
  if [ ${#debian_sources[@]} -ne 0 ]; then
    # A blank line after each file keeps the stanzas of two files apart.
    for file in "${debian_sources[@]}"; do
      sed 's/^Types:.*$/Types: deb-src/' "$file"
      echo
    done | "${sudo_cmd[@]}" tee "$list.sources" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed 's/^deb /deb-src /' | "${sudo_cmd[@]}" tee "$list.list" >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq
}

# wine32 is a package of the i386 architecture, which a Debian image for
# amd64 does not have configured; adding it upgrades the amd64 libraries
# that wine32's i386 ones must match, on the next install.
if [ "${1:-build}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture to dpkg, for Debian's wine32" >&2
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ "${1:-build}" = windows ]; then
  ensure_source_index
fi
