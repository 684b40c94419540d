#!/usr/bin/env bash
# Builds and runs every benchmark (Release build in ./build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DORVANE_BENCH_COMPILE_CHECK=OFF
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
