#!/usr/bin/env bash
# quellor-detector through AT-SPI, as a screen reader sees it, on a virtual
# X display with a session bus of its own (dbus-run-session), whose
# accessibility bus and registry D-Bus starts on demand; the checks are
# accessibility_probe.py's. Exits 77 (skipped) only when a tool is missing.
# Usage: accessibility_x11_test.sh PROGRAM GALLERY
set -euo pipefail
program=$1
gallery=$2
here=$(dirname "$0")

source "$here/../x11_display.sh"
require_tools Xvfb xdotool dbus-run-session
# Debian's Python, which has the python3-pyatspi package.
python=/usr/bin/python3
[ -x "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null || { echo "missing pyatspi" >&2; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing at-spi2-core" >&2; exit 77; }

fail() { echo "FAIL: $*" >&2; exit 1; }

start_x_display 1280x800 none
# This test is the one that wants the bridge. Its sockets and the
# accessibility bus's go to a runtime folder of the test's own, where the
# probe looks for what the program leaves behind.
unset NO_AT_BRIDGE
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The session bus, the accessibility bus it activates and the registry all
# end with dbus-run-session.
timeout 120 dbus-run-session -- "$python" "$here/accessibility_probe.py" "$program" "$gallery" || fail "the probe failed"
