#!/usr/bin/env bash
# The source files, NUL-separated, relative to the top of the tree: in a git
# checkout the tracked ones and the untracked ones not ignored (as they
# stand, so a file deleted but not yet committed is left out); in a tree
# unpacked from a release tarball, the files its MANIFEST lists (MANIFEST
# included). `make dist` packs this list and the package build copies it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f MANIFEST ]; then
  tr '\n' '\0' <MANIFEST
elif command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done
else
  echo "source-files: neither a git checkout nor an unpacked tarball (no MANIFEST)" >&2
  exit 1
fi
