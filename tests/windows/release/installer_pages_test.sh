#!/usr/bin/env bash
# The installer with its pages, as a player goes through them, on the
# virtual X display of tools/windows/wine_display.sh: every text of every
# page in the font the installer's language file asks for ("宋体" for
# Simplified Chinese), text and not boxes, nothing cut off
# (tests/windows/OutsideProbeNative.cpp looks); the finish page's "run" starts the
# program, not from the installer's process; then the uninstaller's pages,
# after which nothing of the program is left. A screenshot of each page:
# $QUELLOR_DISPLAY_OUTPUT/NAME-install-N.png and NAME-uninstall-N.png.
#   installer_pages_test.sh PROBE.exe INSTALLER.exe PRODUCT PROGRAM-FILES
# PROGRAM-FILES: the folder below C: the installer installs into.
set -euo pipefail
probe=$1
installer=$2
product=$3
program_files=$4
name=$(basename "$installer" .exe)
fail() {
  echo "FAIL ($name): $*" >&2
  exit 1
}
source "$QUELLOR_DISPLAY_HELPERS"

# The language file's dialog font: the line after its "# Font and size".
language_file="/usr/share/nsis/Contrib/Language files/SimpChinese.nlf"
{ read -r face; read -r points; } < <(sed -n '/^# Font and size/{n;p;n;p;q}' "$language_file" | tr -d '\r')
[ -n "$face" ] && [ -n "$points" ] || fail "no font in $language_file"

install_dir=$WINEPREFIX/drive_c/$program_files/Quellor
[ ! -e "$install_dir" ] || fail "$install_dir exists before the install"
uninstaller="C:\\${program_files//\//\\}\\Quellor\\uninstall.exe"
# Whatever happens, the prefix is left as it was found: a failed run's
# installation goes silently.
# Run by the helpers' clean-up on exit (tests/x11_display.sh).
before_cleanup() {
  if [ -e "$install_dir/uninstall.exe" ]; then
    "$QUELLOR_WINE" "$uninstaller" /S </dev/null >/dev/null 2>&1 || true
    wait_for 300 test ! -e "$install_dir" || true
  fi
}

# The program the finish page starts gets settings that let it open its
# main window (nothing listens at the site root).
export QUELLOR_SITE_ROOT=http://127.0.0.1:9/ QUELLOR_SIGNING_SECRET=Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya

# pages install|uninstall PROGRAM TITLE: the probe through the pages; a
# screenshot of each before it goes on.
pages() {
  local mode=$1 program=$2 title=$3 line status=0
  coproc PROBE { "$QUELLOR_WINE" "$probe" pages "$mode" "$program" "$title" "$product" "$face" "$points" 2>&1; }
  local probe_pid=$PROBE_PID
  while IFS= read -r line <&"${PROBE[0]}"; do
    line=${line%$'\r'}
    echo "$name $mode: $line"
    if [[ $line =~ ^page\ ([0-9]+): ]]; then
      sleep 0.5
      screenshot "$name-$mode-${BASH_REMATCH[1]}"
      echo >&"${PROBE[1]}"
    fi
  done
  wait "$probe_pid" || status=$?
  [ "$status" = 0 ] || fail "the $mode pages did not hold (status $status)"
}

pages install "Z:$(realpath "$installer" | tr / '\\')" "$product 安装"
[ -f "$install_dir/quellor-detector.exe" ] || fail "nothing installed"
pages uninstall "$uninstaller" "$product 卸载"
wait_for 300 test ! -e "$install_dir" || fail "the uninstaller left $install_dir"
echo "$name: every page looked at"
