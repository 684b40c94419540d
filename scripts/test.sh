#!/usr/bin/env bash
# Builds everything and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# ORVANE_BENCH_COMPILE_CHECK=ON (CI's run) builds the benchmarks unoptimised,
# only to see that they compile; bench/run.sh times them built optimised.
# ORVANE_CTEST_PER_PROGRAM=ON (CI's run) runs each test program as one CTest
# test rather than each of its cases in a process of its own.
# ORVANE_BUILD_BENCH=OFF (CI's run) leaves the benchmarks out.
"$(dirname "$0")/build.sh" -DORVANE_BENCH_COMPILE_CHECK="${ORVANE_BENCH_COMPILE_CHECK:-OFF}" \
  -DORVANE_CTEST_PER_PROGRAM="${ORVANE_CTEST_PER_PROGRAM:-OFF}" -DORVANE_BUILD_BENCH="${ORVANE_BUILD_BENCH:-ON}"
BUILD_DIR="${BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
# Highlight mapping from 8 threads under ThreadSanitizer (seconds).
BUILD_DIR="$BUILD_DIR" "$(dirname "$0")/test-tsan.sh"
# The host archive and document-file readers, fuzzed briefly.
"$(dirname "$0")/fuzz-smoke.sh"
