#!/usr/bin/env bash
# Starts or stops a connection pooler (pgbouncer) in transaction mode for
# tests, in front of a server started by pg-server.sh:
#   pgbouncer.sh start DIR SERVER_DIR  a new pooler whose Unix socket is in DIR
#                                      (port 6432), passing every database on
#                                      to the server in SERVER_DIR; DIR is made
#                                      anew
#   pgbouncer.sh stop DIR              stops it and removes DIR
# The pooler refuses to run as root: started by root it runs as `postgres`,
# as the server does. It lets in the user who starts it without a password,
# as the server does.
set -eu
action=$1
dir=$2
bin=/usr/sbin/pgbouncer
if [ ! -x "$bin" ]; then
  echo "pgbouncer.sh: no pooler installed (Debian package pgbouncer)" >&2
  exit 1
fi
as_pooler() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
  if [ -f "$dir/pgbouncer.pid" ]; then
    kill "$(cat "$dir/pgbouncer.pid")" 2>/dev/null || true
    for _ in $(seq 50); do [ -e "$dir/pgbouncer.pid" ] || break; sleep 0.1; done
  fi
  rm -rf "$dir"
}
case "$action" in
  start)
    server_dir=$3
    stop
    mkdir -p "$dir"
    cat >"$dir/pgbouncer.ini" <<INI
[databases]
* = host=$server_dir
[pgbouncer]
listen_addr =
listen_port = 6432
unix_socket_dir = $dir
auth_type = trust
auth_file = $dir/userlist.txt
pool_mode = transaction
default_pool_size = 20
max_client_conn = 400
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
INI
    echo "\"$(id -un)\" \"\"" >"$dir/userlist.txt"
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir"
    as_pooler "$bin" -d -q "$dir/pgbouncer.ini" || { cat "$dir/pgbouncer.log" >&2; exit 1; }
    for _ in $(seq 100); do [ -S "$dir/.s.PGSQL.6432" ] && exit 0; sleep 0.05; done
    echo "pgbouncer.sh: the pooler did not start" >&2
    cat "$dir/pgbouncer.log" >&2
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: pgbouncer.sh start DIR SERVER_DIR | stop DIR" >&2; exit 2 ;;
esac
