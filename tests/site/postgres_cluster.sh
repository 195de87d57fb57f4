#!/usr/bin/env bash
# A PostgreSQL 15 cluster of the tests' own in a folder: initdb, a server
# listening on a Unix socket in that folder only (no TCP port to clash
# with), trust authentication for the database user "quellor". The server
# refuses to run as root, so under root it runs as the ordinary user
# "nobody", which owns the folder.
#   postgres_cluster.sh start DIR   prints the store URI, also written to DIR/uri
#   postgres_cluster.sh stop DIR    stops the server and removes DIR
#   postgres_cluster.sh pause DIR / resume DIR   stop and start the same server
# Exits 77 (skipped) when the server's programs are not installed.
set -euo pipefail
action=$1
dir=$2
bin=/usr/lib/postgresql/15/bin
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL 15's server is not installed ($bin)" >&2; exit 77; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
fi
run() { "${as_owner[@]}" env LC_ALL=C.UTF-8 PATH="$bin:/usr/bin:/bin" "$@"; }

case "$action" in
  start)
    # A cluster left by a run that was killed goes first.
    [ -d "$dir/data" ] && run pg_ctl -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    mkdir -p "$dir"
    [ ${#as_owner[@]} -eq 0 ] || chown nobody:nogroup "$dir"
    run initdb -D "$dir/data" -U quellor --auth=trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
max_connections = 200
shared_buffers = 64MB
CONF
    ;;
  pause) run pg_ctl -D "$dir/data" -m fast -w stop >/dev/null; exit 0 ;;
  stop)
    [ -d "$dir/data" ] && run pg_ctl -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    exit 0
    ;;
  resume) ;;
  *) echo "usage: $0 start|stop|pause|resume DIR" >&2; exit 2 ;;
esac
run pg_ctl -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }
uri="postgresql:///postgres?host=$dir&user=quellor"
echo "$uri" >"$dir/uri"
echo "$uri"
