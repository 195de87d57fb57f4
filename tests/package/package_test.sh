#!/usr/bin/env bash
# The program as a desktop installs it. Scenarios:
#   install  `cmake --install` into a scratch prefix: the programs, the
#            browser helper where the build has it, the desktop entry and
#            the metainfo (both pass their validators), the icon at every
#            size of icon group 128; every screenshot the metainfo names is
#            in docs/screenshots/ at the size it declares
#   deb      `cpack -G DEB`: quellor-detector_<version>_<arch>.deb holds the
#            same files under /usr and nothing else, declares the library
#            packages dpkg-shlibdeps found plus the fonts and pci.ids, and
#            apt-get could install it here
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION HAS_BROWSER_HELPER SCENARIO
# Exits 77 (skipped) without the tools.
set -euo pipefail
build=$1
source_dir=$2
version=$3
has_browser=$4
scenario=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($scenario): $*" >&2; exit 1; }
require_tools() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }; done
}

app_id=com.quellor.Detector
sizes=(16 24 32 48 64 72 96 128 256)
# The files an installation holds, below its prefix.
expected=(bin/quellor-detector bin/quellor-report
          share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
[ "$has_browser" = 1 ] && expected+=(libexec/quellor/quellor-browser)
# `cmake --install` installs quellor-site too; its package is its own.
site_files=(bin/quellor-site share/man/man1/quellor-site.1 lib/systemd/system/quellor-site.service
            share/quellor-site/environment.example)

# check_tree ROOT: exactly the expected files, the programs executable.
check_tree() {
  local root=$1
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/diff" ||
    fail "installed files differ from the expected ones (< expected, > found):$(echo; cat "$work/diff")"
  local program
  for program in bin/quellor-detector bin/quellor-report; do
    [ -x "$root/$program" ] || fail "$program is not executable"
  done
}

case "$scenario" in
  install)
    require_tools desktop-file-validate appstreamcli identify
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
    expected+=("${site_files[@]}")
    check_tree "$prefix"
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop entry does not validate"
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "metainfo does not validate"
    entry=$prefix/share/applications/$app_id.desktop
    grep -qx "Exec=quellor-detector" "$entry" || fail "the entry does not start quellor-detector"
    grep -qx "Icon=$app_id" "$entry" || fail "the entry's icon is not $app_id"
    grep -qx "Name=Quellor-电脑配置检测器" "$entry" || fail "the entry's name is not the window title"
    for size in "${sizes[@]}"; do
      seen=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
      [ "$seen" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $seen"
    done
    metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
    count=0
    while read -r width height name; do
      file=$source_dir/docs/screenshots/$name
      [ -f "$file" ] || fail "the metainfo names $name, which docs/screenshots/ lacks"
      seen=$(identify -format '%wx%h' "$file")
      [ "$seen" = "${width}x${height}" ] || fail "$name is $seen, the metainfo says ${width}x${height}"
      count=$((count + 1))
    done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
    [ "$count" -ge 4 ] || fail "the metainfo names $count screenshots"
    ;;
  deb)
    # cpack reads the programs' dependencies with dpkg-shlibdeps and file.
    require_tools cpack dpkg-deb dpkg-shlibdeps readelf file
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    arch=$(dpkg --print-architecture)
    deb=$work/package/quellor-detector_${version}_$arch.deb
    [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
    mkdir "$work/root"
    dpkg-deb -x "$deb" "$work/root"
    check_tree "$work/root/usr"
    [ "$(dpkg-deb -f "$deb" Package)" = quellor-detector ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
    depends=$(dpkg-deb -f "$deb" Depends)
    wanted=(libgtk-3-0 libjsoncpp25 libcairo2 libpango-1.0-0 "fonts-wqy-microhei | fonts-noto-cjk" fonts-liberation2 pci.ids)
    [ "$has_browser" = 1 ] && wanted+=(libwebkit2gtk-4.1-0)
    for package in "${wanted[@]}"; do
      [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
    done
    if readelf -S "$work/root/usr/bin/quellor-detector" | grep -q '\.symtab'; then fail "the program is not stripped"; fi
    # Every dependency resolves here (simulated: nothing is installed).
    if command -v apt-get >/dev/null; then
      apt-get -s -o Debug::NoLocking=1 install "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get cannot install the package"; }
    fi
    echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
    ;;
  *) fail "unknown scenario" ;;
esac
