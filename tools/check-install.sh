#!/usr/bin/env bash
# `make install` into a scratch root with PREFIX=/usr, then `make uninstall`
# from it: every file the install rules name is there, and afterwards no
# file is left.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
make --no-print-directory install DESTDIR="$root" PREFIX=/usr >/dev/null
for f in bin/formdraw bin/mailcheck bin/boxclear bin/scrtool bin/mbxtool bin/keyshow \
         share/textforms/formdraw.hlp share/textforms/boxclear.hlp share/textforms/address.scr \
         share/man/man1/formdraw.1 share/man/man5/formdraw-layout.5; do
  [ -f "$root/usr/$f" ] || { echo "check-install: make install did not install /usr/$f" >&2; exit 1; }
done
make --no-print-directory uninstall DESTDIR="$root" PREFIX=/usr >/dev/null
left=$(find "$root" -type f)
[ -z "$left" ] || { echo "check-install: make uninstall left: $left" >&2; exit 1; }
echo "make install and make uninstall: ok"
