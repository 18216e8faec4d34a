#!/usr/bin/env bash
# Starts or stops a throw-away database server for tests:
#   pg-server.sh start DIR   a new cluster in DIR/data, listening only on the
#                            Unix socket in DIR, no fsync; DIR is made anew
#   pg-server.sh start DIR TLSDIR PORT
#                            the same, also on 127.0.0.1:PORT with TLS on,
#                            with TLSDIR's server.crt and server.key (the
#                            Unix socket then carries PORT in its name)
#   pg-server.sh stop DIR    stops it at once and removes DIR
# TEXTFORMS_PG_MAX_CONNECTIONS sets max_connections (60 unless set).
# The server runs as the `postgres` user when started by root (it refuses
# root); its superuser is named after the user who starts it, with trust
# for local connections, so the tests log in without a password.
set -eu
action=$1
dir=$2
tls_dir=${3:-}
port=${4:-5432}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "pg-server.sh: no PostgreSQL server installed (Debian package postgresql)" >&2
  exit 1
fi
as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
case "$action" in
  start)
    stop
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    as_server "$bin/initdb" -D "$dir/data" -U "$(id -un)" --auth=trust -E UTF8 --locale=C \
      --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    listen=
    tls=
    if [ -n "$tls_dir" ]; then
      # The server reads its key only when the key is its own and private.
      install -m 600 "$tls_dir/server.crt" "$tls_dir/server.key" "$dir/data/"
      [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/data/server.crt" "$dir/data/server.key"
      listen=127.0.0.1
      tls="-c ssl=on"
    fi
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o \
      "-k $dir -c listen_addresses=$listen -c port=$port $tls -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB -c max_connections=${TEXTFORMS_PG_MAX_CONNECTIONS:-60}" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    ;;
  stop) stop ;;
  *) echo "usage: pg-server.sh start|stop DIR [TLSDIR PORT]" >&2; exit 2 ;;
esac
