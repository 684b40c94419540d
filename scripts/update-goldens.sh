#!/usr/bin/env bash
# Writes new goldens of the end-to-end run from the build in ./build (or
# $BUILD_DIR): the headless screenshots (draw calls as text) into
# testing/golden/headless/, and zorhost's pictures of the same macros
# (fillet.png, stripes50.png, stripes25.png; box-corner.png,
# box-corner-stripes.png, adapter.png; blend50.png, blend25.png; blend.png,
# blend-stripes.png, blend-edited.png; flange-match50.png, flange-match25.png;
# quick-analyses.png; sweep50.png, sweep25.png; fullround.png; blendcurve.png;
# adapter-stored.png, adapter-updated.png)
# into
# testing/golden/, drawn
# under xvfb-run with Mesa's software renderer. By hand only, after a change
# that is meant to change the pictures; CI never writes goldens. Look at the
# new pictures and review the diff before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
tests="$BUILD_DIR/testing/e2e/orvane_e2e_tests"
gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_gl_tests"
corners_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_corners_tests"
blend_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_blend_tests"
blend_command_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_blend_command_tests"
flange_match_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_flange_match_g2_tests"
quick_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_quick_analyses_tests"
sweep_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_profile_sweep_matched_tests"
tritangent_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_tritangent_tests"
flange_blendcurve_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_flange_blendcurve_tests"
adapter_reopen_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_adapter_reopen_tests"
for program in "$tests" "$gl_tests" "$corners_gl_tests" "$blend_gl_tests" "$blend_command_gl_tests" \
               "$flange_match_gl_tests" "$quick_gl_tests" "$sweep_gl_tests" "$tritangent_gl_tests" \
               "$flange_blendcurve_gl_tests" "$adapter_reopen_gl_tests"; do
  if [ ! -x "$program" ]; then
    echo "update-goldens.sh: $program is not built; run scripts/build.sh first" >&2
    exit 1
  fi
done
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "update-goldens.sh: xvfb-run is missing; run scripts/install-deps.sh" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen \
  "$tests" --gtest_filter='FilletHighlightsRun.TheMacroMakesJudgesSavesAndReopensTheFillet:FilletCornersRun.*:BlendHighlightsRun.TheStripesMeetAcrossBothRailsAndTheModelKeepsItsObjects:BlendRun.TheMacroMakesUndoesJudgesSavesReopensAndEditsTheBlend:FlangeMatchHighlightsRun.TheStripesMeetAcrossTheFlangeAndTheMatchedEdgeAndTheModelKeepsItsObjects:QuickAnalysesRun.TheSwitchedOnAnalysesAreDrawnOnTheRunningCommandsResult:ProfileSweepHighlightsRun.TheStripesMeetAcrossTheSweepSegmentsAndTheMatchedPatchAndTheModelKeepsItsObjects:TriTangentRun.TheMacroMakesTheFullRoundUndoesSavesReopensAndEditsIt:FlangeBlendCurveRun.*:AdapterReopenRun.*'
echo "goldens written to testing/golden/headless/"
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
# The test program sets the platform, the renderer and the scaling itself.
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$corners_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$blend_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$blend_command_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$flange_match_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$quick_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$sweep_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$tritangent_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$flange_blendcurve_gl_tests"
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$adapter_reopen_gl_tests"
# The analyses' run: its screenshots and the dialogs shown at them into
# testing/golden/analyses/ (goldens of screenshots the macro no longer takes
# are removed).
analyses_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_analyses_tests"
if [ ! -x "$analyses_gl_tests" ]; then
  echo "update-goldens.sh: $analyses_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$analyses_gl_tests"
# The construction run (testing/macros/profile-trim-reflections.zhm): its
# headless texts and zorhost's pictures and reflection dialog.
construction_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_profile_trim_reflections_tests"
if [ ! -x "$construction_gl_tests" ]; then
  echo "update-goldens.sh: $construction_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='ProfileTrimReflectionsRun.*'
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$construction_gl_tests"
echo "goldens written to testing/golden/*.png; look at them and check them with git diff"
# The stored construction features' run (testing/macros/construction-update.zhm):
# its headless text and zorhost's picture construction-features-updated.png.
construction_update_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_construction_update_tests"
if [ ! -x "$construction_update_gl_tests" ]; then
  echo "update-goldens.sh: $construction_update_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='ConstructionUpdateRun.*'
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$construction_update_gl_tests"

# The fill, curve trim and untrim run (testing/macros/fill-trimcrv-untrim.zhm):
# its headless texts and zorhost's pictures.
fill_trimcrv_untrim_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_fill_trimcrv_untrim_tests"
if [ ! -x "$fill_trimcrv_untrim_gl_tests" ]; then
  echo "update-goldens.sh: $fill_trimcrv_untrim_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='FillTrimCrvUntrimRun.*'
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$fill_trimcrv_untrim_gl_tests"

# The construction commands through their Qt dialogs
# (testing/macros/construction-dialogs.zhm): zorhost's pictures.
construction_dialogs_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_construction_dialogs_tests"
if [ ! -x "$construction_dialogs_gl_tests" ]; then
  echo "update-goldens.sh: $construction_dialogs_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$construction_dialogs_gl_tests"

# The full-window workbench (testing/macros/workbench.zhm): its headless
# texts (workbench.txt, workbench-fillet.txt, host-after.txt) and zorhost's
# whole-screen pictures workbench.png and workbench-fillet.png.
workbench_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_workbench_tests"
if [ ! -x "$workbench_gl_tests" ]; then
  echo "update-goldens.sh: $workbench_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='WorkbenchRun.*'
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$workbench_gl_tests"

# The nine dialogs of the labels run (testing/macros/labels.zhm): their
# whole-screen pictures into testing/golden/labels-*.png.
labels_gl_tests="$BUILD_DIR/zorhost/tests/zorhost_e2e_labels_tests"
if [ ! -x "$labels_gl_tests" ]; then
  echo "update-goldens.sh: $labels_gl_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY ORVANE_UPDATE_GOLDENS=1 XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$labels_gl_tests"

# The command dialogs' pictures, grabbed offscreen at a fixed size with
# Liberation Sans, into qtui/dialogs/tests/goldens/.
dialog_tests="$BUILD_DIR/qtui/qtui_dialogs_command_tests"
if [ ! -x "$dialog_tests" ]; then
  echo "update-goldens.sh: $dialog_tests is not built; run scripts/build.sh first" >&2
  exit 1
fi
ORVANE_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen "$dialog_tests" --gtest_filter='*Golden*'
echo "dialog goldens written to qtui/dialogs/tests/goldens/; look at them and check them with git diff"
