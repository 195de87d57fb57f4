#!/usr/bin/env bash
# The desktop's default handler for web addresses, as GIO finds it: a
# stand-in browser registered in scratch XDG folders receives the site root
# exactly; with no handler registered, nothing happens and nothing fails.
# Usage: open_uri_x11_test.sh PROBE
set -euo pipefail
probe=$1

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_x_display 640x480 none
# Only the scratch folders count: no system browser, no desktop services.
export XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/none XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/none
export GIO_USE_VFS=local
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$work/none" "$work/data/applications" "$work/config"
root='http://quellor.example:8080/game/'

# No handler at all.
"$probe" "$root" "$work/opened" 1000 || fail "the probe failed without a handler"
[ ! -e "$work/opened" ] || fail "something was opened without a handler"

cat >"$work/stand-in-browser" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
SCRIPT
chmod +x "$work/stand-in-browser"
cat >"$work/data/applications/stand-in-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Stand-in browser
Exec=$work/stand-in-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
cat >"$work/config/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/http=stand-in-browser.desktop
x-scheme-handler/https=stand-in-browser.desktop
LIST

"$probe" "$root" "$work/opened" 10000 || fail "the probe failed"
[ -e "$work/opened" ] || fail "the stand-in browser was not started"
[ "$(cat "$work/opened")" = "$root" ] || fail "the browser got '$(cat "$work/opened")', not $root"
echo "PASS"
