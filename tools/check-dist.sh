#!/usr/bin/env bash
# `make dist`, the tarball unpacked in a scratch folder, and `make deb` run
# there with a git that fails: a release tarball builds its package from its
# MANIFEST alone, and the package holds the programs. As the package build,
# it is run again only when a source file changed since it last passed (the
# stamp in OUT).
#   tools/check-dist.sh [JOBS [OUT]]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
out=$(realpath -m "${2:-build-deb}")
stamp=$out/dist.passed
inputs=$(tools/source-files.sh | xargs -0 sha1sum | sha1sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs" ]; then
  echo "make dist, then make deb from the unpacked tarball: passed before (no source file changed)"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-dist: $*" >&2; exit 1; }
tarball=$(make --no-print-directory dist)
tar -xzf "$tarball" -C "$scratch"
rm -f "$tarball"
tree=$scratch/${tarball%.tar.gz}
[ -f "$tree/MANIFEST" ] || fail "$tarball has no MANIFEST"
[ ! -e "$tree/build" ] || fail "$tarball holds a build folder"
[ -f "$tree/LICENSE" ] || fail "$tarball has no LICENSE"
mkdir "$scratch/no-git"
printf '#!/bin/sh\necho "git: not installed" >&2\nexit 127\n' >"$scratch/no-git/git"
chmod +x "$scratch/no-git/git"
PATH="$scratch/no-git:$PATH" make -C "$tree" --no-print-directory deb JOBS="$jobs" >"$scratch/deb.log" 2>&1 ||
  { cat "$scratch/deb.log" >&2; fail "make deb failed in the unpacked tarball"; }
deb=$(ls "$tree"/build-deb/textforms_*.deb) || fail "make deb made no package"
contents=$(dpkg -c "$deb")
grep -q ' \./usr/bin/lan-mailcheck$' <<<"$contents" || fail "$deb has no lan-mailcheck"
mkdir -p "$out"
echo "$inputs" >"$stamp"
echo "make dist, then make deb from the unpacked tarball without git: ok"
