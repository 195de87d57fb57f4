# Sourced by the end-to-end tests of the program (tests/app/end_to_end_test.sh,
# tests/windows/display/detector_e2e_test.sh): the submission server they
# run against. QUELLOR_E2E_SITE chooses it:
#   reference   tools/reference_server.py (the default)
#   sqlite      quellor-site (QUELLOR_E2E_SITE_PROGRAM) on a SQLite file of
#               the run's own (or QUELLOR_E2E_SITE_STORE, a file to keep),
#               behind tests/site/site_front.py
#   postgresql  the same on a schema of its own on the cluster the test
#               command started (QUELLOR_TEST_POSTGRES_URI)
# The sourcing script gives $work, $source_dir, $secret, the array
# server_options (the reference server's options, which the front takes
# too), the array pids and the steps fail and wait_for.

# start_submission_server: starts it and sets $root.
start_submission_server() {
  local kind=${QUELLOR_E2E_SITE:-reference}
  if [ "$kind" = reference ]; then
    QUELLOR_SIGNING_SECRET=$secret python3 "$source_dir/tools/reference_server.py" "${server_options[@]}" \
      >"$work/server.out" 2>"$work/server.err" </dev/null &
    pids+=($!)
    wait_for 100 test -s "$work/server.out" || fail "the reference server did not start"
    root=$(head -n1 "$work/server.out")
    return
  fi
  [ -x "${QUELLOR_E2E_SITE_PROGRAM:-}" ] || fail "QUELLOR_E2E_SITE_PROGRAM names no quellor-site"
  python3 "$source_dir/tests/site/site_front.py" "${server_options[@]}" --backend-file "$work/site-port" \
    >"$work/server.out" 2>"$work/server.err" </dev/null &
  pids+=($!)
  wait_for 100 test -s "$work/server.out" || fail "the front did not start"
  root=$(head -n1 "$work/server.out")
  case "$kind" in
    sqlite) site_store=sqlite:${QUELLOR_E2E_SITE_STORE:-$work/site.db} ;;
    postgresql)
      [ -n "${QUELLOR_TEST_POSTGRES_URI:-}" ] || fail "QUELLOR_TEST_POSTGRES_URI is not set"
      local schema=e2e_$$_$RANDOM
      psql -qAtX -v ON_ERROR_STOP=1 "$QUELLOR_TEST_POSTGRES_URI" -c "CREATE SCHEMA $schema" ||
        fail "could not make a schema on the test cluster"
      site_store="$QUELLOR_TEST_POSTGRES_URI&options=-csearch_path%3D$schema" ;;
    *) fail "QUELLOR_E2E_SITE=$kind: reference, sqlite or postgresql" ;;
  esac
  QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret QUELLOR_MACHINE_KEY="e2e machine key of 32 bytes or more" \
    "$QUELLOR_E2E_SITE_PROGRAM" serve --listen 127.0.0.1:0 --store "$site_store" \
    >"$work/site.out" 2>>"$work/server.err" </dev/null &
  pids+=($!)
  wait_for 100 test -s "$work/site.out" || fail "quellor-site did not start"
  sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/site.out" >"$work/site-port"
}

# check_site_stored: quellor-site holds exactly one submission, the
# player's (a retry of the same request stores nothing more).
check_site_stored() {
  [ "${QUELLOR_E2E_SITE:-reference}" = reference ] && return 0
  local rows
  rows=$("$QUELLOR_E2E_SITE_PROGRAM" contacts --store "$site_store") || fail "quellor-site contacts failed"
  [ "$(printf '%s\n' "$rows" | sed 1d | wc -l)" = 1 ] || fail "quellor-site holds other than one submission: $rows"
  printf '%s\n' "$rows" | sed 1d | grep -q ",$phone,$email\$" || fail "quellor-site holds another player: $rows"
  echo "$scenario: quellor-site (${QUELLOR_E2E_SITE}) holds the one submission"
}
