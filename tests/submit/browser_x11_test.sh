#!/usr/bin/env bash
# The embedded browser with its real engine: a virtual X display for the
# helper process and a throwaway self-signed TLS certificate for the
# untrusted-certificate case, then the test program, which starts its own
# loopback servers. Exits 77 (skipped) without the tools.
set -euo pipefail
tests=$1

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb openssl python3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_x_display 1024x768 none
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/tls.key" -out "$work/tls.crt" 2>"$work/openssl.err" || fail "openssl: $(cat "$work/openssl.err")"
export QUELLOR_TEST_TLS_CERT=$work/tls.crt QUELLOR_TEST_TLS_KEY=$work/tls.key
"$tests"
