#!/usr/bin/env bash
# Writes new goldens of the end-to-end run from the build in ./build (or
# $BUILD_DIR): the headless screenshots (draw calls as text) into
# testing/golden/headless/. By hand only, after a change that is meant to
# change the pictures; CI never writes goldens. Review the diff before
# committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
tests="$BUILD_DIR/testing/e2e/orvane_e2e_tests"
if [ ! -x "$tests" ]; then
  echo "update-goldens.sh: $tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen \
  "$tests" --gtest_filter='FilletHighlightsRun.TheMacroMakesJudgesSavesAndReopensTheFillet'
echo "goldens written to testing/golden/headless/; check them with git diff"
