#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# As root it installs them quietly, in one line of its own; otherwise it
# prints the one apt-get line to run as root and stops.
set -eu
missing=()
for pkg in "$@"; do
  case " ${missing[*]-} " in *" $pkg "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages; run as root, then try again: apt-get install ${missing[*]}"
  exit 1
fi
# The database server is only for tests, which start servers of their own:
# the package must make no cluster of its own, nor start one on port 5432.
no_cluster=/etc/postgresql-common/createcluster.d/no-main-cluster.conf
for pkg in "${missing[@]}"; do
  case "$pkg" in
    postgresql*)
      if [ ! -e "$no_cluster" ]; then
        mkdir -p "$(dirname "$no_cluster")"
        echo "create_main_cluster = false" >"$no_cluster"
      fi
      ;;
  esac
done
echo "Installing ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >"$log" 2>&1 || true
apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}" >>"$log" 2>&1 || {
  cat "$log" >&2
  echo "ensure-packages: apt-get install failed" >&2
  exit 1
}
