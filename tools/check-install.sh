#!/usr/bin/env bash
# `make install` into a scratch root with PREFIX=/usr, then `make uninstall`
# from it: every file the install rules name is there, and afterwards no
# file is left. Then `make install-strip MAILCHECK_NAME=lan-mailcheck`, as a
# packager names it: the mail check under that name only, every program
# stripped. Last `make install` into a scratch PREFIX, whose etc/textforms/
# holds the settings the installed mail check finds there. As the package
# build, it is run again only when a source file changed since it last
# passed (the stamp in build/): each install builds the mail check anew for
# its prefix and name.
set -euo pipefail
cd "$(dirname "$0")/.."
stamp=build/install-check.passed
inputs=$(tools/source-files.sh | xargs -0 sha1sum | sha1sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs" ]; then
  echo "make install, make install-strip and make uninstall: passed before (no source file changed)"
  exit 0
fi
root=$(mktemp -d)
# The build folder goes back to the default prefix and name when done.
trap 'rm -rf "$root"
      cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr/local -DMAILCHECK_NAME=mailcheck >/dev/null' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }
programs="bin/formdraw bin/boxclear bin/scrtool bin/mbxtool bin/keyshow"

make --no-print-directory install DESTDIR="$root" PREFIX=/usr >/dev/null
for f in $programs bin/mailcheck lib/textforms/textforms-server.so \
         share/textforms/formdraw.hlp share/textforms/boxclear.hlp share/textforms/address.scr \
         share/man/man1/formdraw.1 share/man/man1/mailcheck.1 share/man/man5/formdraw-layout.5 \
         share/doc/textforms/LICENSE share/doc/textforms/README.md \
         share/doc/textforms/examples/vq-misc.cfg \
         share/doc/textforms/examples/profile.d-mailcheck.sh \
         share/bash-completion/completions/mbxtool share/bash-completion/completions/scrtool; do
  [ -f "$root/usr/$f" ] || fail "make install did not install /usr/$f"
done
make --no-print-directory uninstall DESTDIR="$root" PREFIX=/usr >/dev/null
left=$(find "$root" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"

make --no-print-directory install-strip DESTDIR="$root" PREFIX=/usr \
  MAILCHECK_NAME=lan-mailcheck >/dev/null
[ -f "$root/usr/share/man/man1/lan-mailcheck.1" ] || fail "no lan-mailcheck.1"
for f in bin/mailcheck share/man/man1/mailcheck.1; do
  [ ! -e "$root/usr/$f" ] || fail "MAILCHECK_NAME=lan-mailcheck installed /usr/$f"
done
for f in $programs bin/lan-mailcheck; do
  [ -f "$root/usr/$f" ] || fail "make install-strip did not install /usr/$f"
  if readelf -S "$root/usr/$f" | grep -q -e '\.debug_info' -e '\.symtab'; then
    fail "make install-strip left /usr/$f unstripped"
  fi
done
"$root/usr/bin/lan-mailcheck" --version | grep -qx 'lan-mailcheck (textforms) .*' ||
  fail "lan-mailcheck --version does not name it"
make --no-print-directory uninstall DESTDIR="$root" PREFIX=/usr >/dev/null
left=$(find "$root" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"

prefix=$root/prefix
make --no-print-directory install PREFIX="$prefix" >/dev/null
mkdir -p "$root/box" "$prefix/etc/textforms" "$root/home"
"$prefix/bin/mbxtool" create "$root/box/mail.mbx"
"$prefix/bin/mbxtool" add "$root/box/mail.mbx" 'mailitem("m1","a","b","c","d","e")' "To ID=BEN"
printf 'miscell_vars(1,78,1,"%s/","BEN","")\r\n' "$root/box" >"$prefix/etc/textforms/vq-misc.cfg"
out=$(cd / && HOME="$root/home" XDG_CONFIG_HOME= "$prefix/bin/mailcheck")
case $out in
  *"Mail waiting"*) ;;
  *) fail "mailcheck did not find PREFIX/etc/textforms/vq-misc.cfg: $out" ;;
esac
make --no-print-directory uninstall PREFIX="$prefix" >/dev/null
rm -rf "$root/box" "$prefix/etc" "$root/home"
left=$(find "$root" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"
echo "$inputs" >"$stamp"
echo "make install, make install-strip and make uninstall: ok"
