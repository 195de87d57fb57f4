#!/usr/bin/env bash
# Runs a command beside Windows programs on a real, virtual X display:
# Xvfb with a compositor (xcompmgr, so per-pixel alpha blends), and a Wine
# prefix of its own that uses Wine's X11 driver. The command finds
#   DISPLAY, WINEPREFIX      the display and the prefix, Wine's server running
#   QUELLOR_WINE             the Wine loader, to start a program with
#   QUELLOR_DISPLAY_OUTPUT   a folder for screenshots and logs, kept
#   QUELLOR_DISPLAY_HELPERS  shell functions to source (wine_display_helpers.sh)
# and its exit status is this script's.
#
# usage: wine_display.sh [options] -- COMMAND [ARGUMENT...]
#   --display N       the X display number (default: QUELLOR_WINE_DISPLAY, or
#                     the first free one)
#   --arch 32|64      a 64-bit prefix (the default), or a 32-bit one
#                     (WINEARCH=win32, Debian's wine32), which runs 32-bit
#                     programs alone
#   --prefix DIR      Wine's prefix (default: build-win64/wineprefix-display,
#                     build-win64/wineprefix32-display for 32 bits), made on
#                     first use and kept
#   --dpi N           Windows' DPI in the prefix (default 96: 100 %)
#   --screen WxH      the screen's size (default 1024x768)
#   --no-compositor   no compositor: translucent pixels show over black
#   --output DIR      where screenshots go (default: a new folder in /tmp)
#
# The prefix's settings: the X11 driver; windows not managed by a window
# manager (with one, DestroyWindow waits two seconds for it; Xvfb has none);
# "微软雅黑" and "Microsoft YaHei" replaced by WenQuanYi Micro Hei, the
# program's own font, which Debian does not have, and so are "宋体" and
# "SimSun", the face a Chinese Windows has for dialogs (the installer's
# pages ask for it); and that face linked to the system's UI font (Tahoma),
# as a Chinese Windows links its CJK face, so that message boxes show
# Chinese text.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/windows/wine_prefix.sh"

display=${QUELLOR_WINE_DISPLAY:-}
arch=64
prefix=
dpi=96
screen=1024x768
compositor=true
output=
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --no-compositor) compositor=false; shift ;;
    --output) output=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "wine_display.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: wine_display.sh [options] -- COMMAND [ARGUMENT...]" >&2; exit 2; }
case "$arch" in
  64) [ -n "$prefix" ] || prefix=$root/build-win64/wineprefix-display ;;
  32) [ -n "$prefix" ] || prefix=$root/build-win64/wineprefix32-display ;;
  *) echo "wine_display.sh: --arch is 32 or 64" >&2; exit 2 ;;
esac
wine=$(wine_loader "$arch")
for tool in Xvfb xcompmgr xdotool xwininfo import "$wine" /usr/lib/wine/wineserver64; do
  command -v "$tool" >/dev/null || { echo "wine_display.sh: missing $tool (tools/deps.sh windows)" >&2; exit 77; }
done

source "$root/tests/x11_display.sh"
fail() {
  [ -s "$work/xvfb.err" ] && cat "$work/xvfb.err" >&2
  echo "wine_display.sh: $*" >&2
  exit 1
}
[ -n "$output" ] || output=$(mktemp -d /tmp/quellor-display.XXXXXX)
mkdir -p "$output" "$prefix"
prefix=$(cd "$prefix" && pwd)
# Only this prefix's Wine server: others (the tests' own) keep running.
before_cleanup() { wine_prefix_stop "$prefix"; }

if $compositor; then
  start_x_display "$screen" compositor "$display"
else
  start_x_display "$screen" none "$display"
fi

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
# A new prefix is made for the loader's width.
[ "$arch" = 32 ] && export WINEARCH=win32
wineserver=/usr/lib/wine/wineserver64

# The settings go in once per prefix and change of DPI; a stamp says which.
stamp="x11 unmanaged yahei simsun cjk-link dpi=$dpi"
if [ "$(cat "$prefix/.quellor-display" 2>/dev/null)" != "$stamp" ]; then
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -p >/dev/null 2>&1
  "$wine" wineboot </dev/null >/dev/null 2>&1
  # regedit reads UTF-16 files; the font names are Chinese.
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Graphics"="x11"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n"Decorated"="N"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"微软雅黑"="WenQuanYi Micro Hei"\r\n"Microsoft YaHei"="WenQuanYi Micro Hei"\r\n'
    printf '"宋体"="WenQuanYi Micro Hei"\r\n"SimSun"="WenQuanYi Micro Hei"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
    printf '[HKEY_CURRENT_CONFIG\\Software\\Fonts]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
  } | iconv -f UTF-8 -t UTF-16 >"$work/settings.reg"
  "$wine" regedit /S "$(WINEDEBUG=-all "$wine" winepath -w "$work/settings.reg" 2>/dev/null)" </dev/null >/dev/null 2>&1
  for face in Tahoma 'Microsoft Sans Serif'; do
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
      /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f </dev/null >/dev/null 2>&1
  done
  "$wineserver" -k
  "$wineserver" -w
  echo "$stamp" >"$prefix/.quellor-display"
fi

# One server for the whole command, started and warmed up before it: the
# settings are read when Wine's desktop starts.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p >/dev/null 2>&1
"$wine" wineboot </dev/null >/dev/null 2>&1

export QUELLOR_WINE=$wine
export QUELLOR_DISPLAY_OUTPUT=$output
export QUELLOR_DISPLAY_HELPERS=$root/tools/windows/wine_display_helpers.sh
status=0
"$@" || status=$?
exit "$status"
