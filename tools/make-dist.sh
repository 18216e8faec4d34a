#!/usr/bin/env bash
# Writes textforms-VERSION.tar.gz at the top of the tree: the source files
# (tools/source-files.sh) in a folder textforms-VERSION/, with a MANIFEST
# listing them, by which the unpacked tree knows its files without git.
# Owners, order and times are fixed, so the same files give the same
# tarball.
#   tools/make-dist.sh [SCRATCH]
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(realpath -m "${1:-build/dist}")
version=$(sed -n 's/^project(textforms VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "make-dist: no version in CMakeLists.txt" >&2; exit 1; }
name=textforms-$version
rm -rf "$scratch"
mkdir -p "$scratch/$name"
tools/source-files.sh | tar --null -T - -cf - | tar -xf - -C "$scratch/$name"
{ tools/source-files.sh | tr '\0' '\n' | grep -vx MANIFEST; echo MANIFEST; } | LC_ALL=C sort \
  >"$scratch/$name/MANIFEST"
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s -r CMakeLists.txt)}
tar -C "$scratch" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
  -cf - "$name" | gzip -n >"$name.tar.gz"
rm -rf "$scratch"
echo "$name.tar.gz"
