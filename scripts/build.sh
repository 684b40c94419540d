#!/usr/bin/env bash
# Configures and builds everything (Release) in ./build; arguments go to the
# configure step (e.g. -DORVANE_BUILD_BENCH=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
