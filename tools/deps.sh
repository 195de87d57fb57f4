#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quick when everything is present: only missing packages go to apt-get.
#   tools/deps.sh build   what the tool and quellor-report need to build and run
#   tools/deps.sh test    the above plus what the tests and benchmarks need
set -euo pipefail

build_packages=(
  g++ cmake make pkg-config
  libgtk-3-dev libjsoncpp-dev libcurl4-openssl-dev libwebkit2gtk-4.1-dev
  fonts-wqy-microhei fonts-noto-cjk fonts-liberation2
  pci.ids
  python3 curl
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev openssl
  xvfb xauth xcompmgr xdotool imagemagick librsvg2-bin
  valgrind
)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another install may hold dpkg's lock for a while; wait for it rather than fail.
apt_options=(-o DPkg::Lock::Timeout=900)
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
