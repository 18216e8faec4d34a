#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# As root it runs apt-get itself; otherwise it prints the one line to run and stops.
set -eu
missing=()
for pkg in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
# The database server is only for tests, which start servers of their own:
# the package must make no cluster of its own, nor start one on port 5432.
no_cluster=/etc/postgresql-common/createcluster.d/no-main-cluster.conf
needs_no_cluster=0
for pkg in "${missing[@]}"; do
  case "$pkg" in postgresql*) needs_no_cluster=1 ;; esac
done
if [ "$(id -u)" -eq 0 ]; then
  if [ "$needs_no_cluster" -eq 1 ] && [ ! -e "$no_cluster" ]; then
    mkdir -p "$(dirname "$no_cluster")"
    echo "create_main_cluster = false" >"$no_cluster"
  fi
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run this once, then try again:"
  if [ "$needs_no_cluster" -eq 1 ]; then
    echo "  sudo mkdir -p $(dirname "$no_cluster")"
    echo "  echo 'create_main_cluster = false' | sudo tee $no_cluster"
  fi
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
