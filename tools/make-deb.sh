#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage from a copy of the source
# tree in OUT (default build-deb), so the tree itself stays clean; the .deb
# lands in OUT. The package's version is the one in CMakeLists.txt's
# project(). The copy is kept between runs and only changed files are
# rebuilt; when no source file changed (by name or contents) since the
# package in OUT was built, it is kept as it is.
#   tools/make-deb.sh [OUT [JOBS]]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-deb}")
jobs=${2:-$(nproc)}
version=$(sed -n 's/^project(textforms VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "make-deb: no version in CMakeLists.txt" >&2; exit 1; }
src="$out/textforms-$version"

# The source files as they stand (tools/source-files.sh: in a checkout,
# untracked ones too and ignored ones not; in an unpacked tarball, its
# MANIFEST).
source_files() { tools/source-files.sh; }
inputs=$(source_files | xargs -0 sha1sum | sha1sum | cut -d' ' -f1)
stamp="$out/inputs.sha1"
deb=$(ls "$out"/textforms_"$version"_*.deb 2>/dev/null || true)
if [ -n "$deb" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs" ]; then
  echo "$deb (no source file changed)"
  exit 0
fi
rm -f "$stamp"

# The files with their times, over a copy from which everything but the
# build folder went.
mkdir -p "$src"
find "$src" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
source_files | tar --null -T - -cf - | tar -xf - -C "$src"

date=$(git log -1 --format=%cD 2>/dev/null || date -R -r CMakeLists.txt)
cat > "$src/debian/changelog" <<CHANGELOG
textforms ($version) unstable; urgency=medium

  * Version $version.

 -- textforms developers <textforms@example.org>  $date
CHANGELOG

rm -f "$out"/textforms_*.deb "$out"/textforms_*.buildinfo "$out"/textforms_*.changes "$out"/textforms-server_*.deb
cd "$src"
DEB_BUILD_OPTIONS="parallel=$jobs nocheck" dpkg-buildpackage -b -nc -us -uc >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log" >&2
  echo "make-deb: dpkg-buildpackage failed; see $out/build.log" >&2
  exit 1
}
echo "$inputs" >"$stamp"
ls "$out"/textforms_"$version"_*.deb "$out"/textforms-server_"$version"_*.deb
