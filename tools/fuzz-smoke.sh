#!/usr/bin/env bash
# The fuzz smoke runs of `make fuzz-smoke` and `make test`: each target's
# CTest run (a fixed number of inputs), for every target that was rebuilt or
# whose seeds changed since its last passing run; another run of the same
# program on the same seeds would only repeat it (the long runs of
# `make fuzz` are for searching further). A stamp per target in
# BUILD/tests/fuzz/passed/ marks its last passing run.
#   tools/fuzz-smoke.sh BUILD [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
jobs=${2:-$(nproc)}
passed=$build/tests/fuzz/passed
mkdir -p "$passed"

names=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: \([A-Za-z0-9_]*\)$/\1/p')
[ -n "$names" ] || { echo "fuzz-smoke: no fuzz targets in $build" >&2; exit 1; }
due=()
for name in $names; do
  stamp=$passed/$name
  if [ ! -e "$stamp" ] || [ "$build/bin/$name" -nt "$stamp" ] ||
     [ -n "$(find "tests/fuzz/corpus/$name" -newer "$stamp" -print -quit)" ]; then
    due+=("$name")
  fi
done
if [ ${#due[@]} -eq 0 ]; then
  echo "fuzz smoke runs: no target or seed changed since their last passing runs"
  exit 0
fi
pattern="^($(IFS='|'; echo "${due[*]}"))\$"
(cd "$build" && ctest --output-on-failure -j "$jobs" -R "$pattern")
for name in "${due[@]}"; do touch "$passed/$name"; done
