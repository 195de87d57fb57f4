#!/usr/bin/env bash
# Builds the libraries of the Windows programs from Debian's own sources and
# installs them below DIR (default build-windows-deps):
#   DIR/x86_64   JsonCpp, zstd and GoogleTest for 64-bit Windows (the tests run there)
#   DIR/i686     JsonCpp and zstd for 32-bit Windows (programs only)
# JsonCpp's and zstd's sources are the Debian source packages libjsoncpp and
# libzstd of the versions the Linux build uses (apt-get source, which needs a
# deb-src entry: tools/deps.sh windows adds it); Debian has no mingw-w64
# build of either. GoogleTest's is the one the googletest package installs
# in /usr/src/googletest. Everything is kept, so a second run only checks its
# stamps.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deps=$(realpath -m "${1:-build-windows-deps}")
mkdir -p "$deps/sources"

# fetch SOURCE-PACKAGE VERSION CHECK-FILE: unpacks the Debian source package
# of that version below $deps/sources unless it is there, and prints its
# folder. CHECK-FILE (relative to it) proves the unpacking.
fetch() {
  local package=$1 version=$2 check=$3
  local upstream=${version%-*}
  upstream=${upstream#*:}
  local source=$deps/sources/$package-$upstream
  if [ ! -f "$source/.fetched-$version" ]; then
    rm -rf "$source"
    # apt's download user cannot write into a root-owned build folder; apt
    # then downloads as root and says so.
    (cd "$deps/sources" && apt-get source -qq "$package=$version" 2>&1 |
      grep -v 'Download is performed unsandboxed' >&2 || true)
    [ -f "$source/$check" ] || { echo "apt-get source $package failed" >&2; exit 1; }
    touch "$source/.fetched-$version"
  fi
  echo "$source"
}
jsoncpp_version=$(dpkg-query -W -f='${Version}' libjsoncpp-dev)
jsoncpp_source=$(fetch libjsoncpp "$jsoncpp_version" CMakeLists.txt)
zstd_version=$(dpkg-query -W -f='${Version}' libzstd-dev)
zstd_source=$(fetch libzstd "$zstd_version" build/cmake/CMakeLists.txt)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)

# build NAME ARCH SOURCE STAMP CMAKE-OPTIONS...: configures, builds and
# installs one library for one target unless its stamp says it is there.
build() {
  local name=$1 arch=$2 source=$3 stamp=$4
  shift 4
  local prefix=$deps/$arch
  local toolchain=$root/tools/windows/mingw-w64-$arch.cmake
  # The stamp names the source version, the options and the toolchain files.
  local mark="$stamp $* $(cat "$toolchain" "$root/tools/windows/mingw-w64-common.cmake" | cksum)"
  if [ -f "$prefix/.$name" ] && [ "$(cat "$prefix/.$name")" = "$mark" ]; then return; fi
  echo "Building $name $stamp for $arch Windows" >&2
  rm -rf "$deps/build/$name-$arch"
  cmake -S "$source" -B "$deps/build/$name-$arch" --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  nice cmake --build "$deps/build/$name-$arch" -j"$(nproc)" >/dev/null
  cmake --install "$deps/build/$name-$arch" >/dev/null
  rm -rf "$deps/build/$name-$arch"
  echo "$mark" >"$prefix/.$name"
}

jsoncpp_options=(
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON -DJSONCPP_WITH_CMAKE_PACKAGE=OFF
)
build jsoncpp x86_64 "$jsoncpp_source" "$jsoncpp_version" "${jsoncpp_options[@]}"
build jsoncpp i686 "$jsoncpp_source" "$jsoncpp_version" "${jsoncpp_options[@]}"
# The library alone, static, on one thread: the programs only unpack.
zstd_options=(
  -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON
  -DZSTD_LEGACY_SUPPORT=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF
)
build zstd x86_64 "$zstd_source/build/cmake" "$zstd_version" "${zstd_options[@]}"
build zstd i686 "$zstd_source/build/cmake" "$zstd_version" "${zstd_options[@]}"
# GoogleMock is left out: only the window framework's tests use it.
build googletest x86_64 /usr/src/googletest "$gtest_version" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
