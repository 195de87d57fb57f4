#!/bin/sh
# The program carries the headless backend (QUELLOR_BACKEND=headless) but
# none of what tests do with it: synthetic input, the clock moved by hand,
# frames read back.
# usage: no_test_driver_test.sh PROGRAM [NM]   (NM: the build's nm, for a
# cross-built program)
symbols=$("${2:-nm}" -C "$1") || exit 1
if ! printf '%s\n' "$symbols" | grep -q 'CHeadlessBackend::'; then
  echo "no symbols of the headless backend in $1: is it stripped?" >&2
  exit 1
fi
driver='Headless[A-Za-z]*::\(MouseMove\|MouseDown\|PressKey\|TypeText\|AdvanceClock\|PushedPixel\|QueueMessageBoxAnswer\)(\|UseHeadlessDriver'
if printf '%s\n' "$symbols" | grep -q "$driver"; then
  echo "$1 holds the headless test driver:" >&2
  printf '%s\n' "$symbols" | grep "$driver" | head >&2
  exit 1
fi
