#!/usr/bin/env bash
# Builds the fuzz targets of the stand-in host's archive, document file,
# macro, profile and settings readers, of the material file reader, of the
# brep border conversion, of the stored flat-spot results, of the file dialog's preview decoding, of the
# style sheets and palettes, of the help pages and of the SVG icons (Qt)
# (clang, AddressSanitizer, UndefinedBehaviorSanitizer; only the host
# stand-in's sources and the user interface's few sources over Qt) and runs each for
# a few thousand inputs from its seeds,
# so that a reader which crashes on its first mutations stops the test run.
# The long runs are fuzz/run.sh's job, and so is the EDF reader's target:
# it needs the model, operator and topology libraries built with the
# sanitizers, six of CI's two-core minutes. A few thousand inputs need no
# optimiser: at -O0 the build takes half the compile time of -O1 (the
# sanitizers' advice for long runs), a quarter of -O3's, and the runs still
# take seconds; the sanitizers find at -O0 all they find optimised.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="${ORVANE_FUZZ_SMOKE_BUILD:-$root/build-fuzz-smoke}"
runs="${ORVANE_FUZZ_SMOKE_RUNS:-3000}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O0 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O0 -DNDEBUG" -DORVANE_FUZZ=ON \
  -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" fuzz_archive fuzz_document_file fuzz_document_file_seeds fuzz_macro fuzz_macro_seeds fuzz_settings fuzz_settings_seeds \
  fuzz_brep_border fuzz_brep_border_seeds fuzz_flat_points fuzz_flat_points_seeds fuzz_file_preview fuzz_file_preview_seeds \
  fuzz_style_sheet fuzz_style_sheet_seeds fuzz_help_page fuzz_svg_icon fuzz_material_file fuzz_material_file_seeds

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
work="$build/smoke"
rm -rf "$work"
mkdir -p "$work/archive" "$work/document_file" "$work/macro" "$work/settings" "$work/brep_border" "$work/flat_points" \
  "$work/file_preview" "$work/style_sheet" "$work/help_page" "$work/svg_icon" "$work/material_file"
"$build/fuzz/fuzz_document_file_seeds" "$work/document_file" >/dev/null
"$build/fuzz/fuzz_macro_seeds" "$work/macro" >/dev/null
"$build/fuzz/fuzz_settings_seeds" "$work/settings" >/dev/null
"$build/fuzz/fuzz_brep_border_seeds" "$work/brep_border" >/dev/null
"$build/fuzz/fuzz_flat_points_seeds" "$work/flat_points" >/dev/null
"$build/fuzz/fuzz_material_file_seeds" "$work/material_file" >/dev/null
"$build/fuzz/fuzz_file_preview_seeds" "$work/file_preview" >/dev/null 2>&1
QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_style_sheet_seeds" "$work/style_sheet" "$root/Resources/qt/css/orvaneui.css" \
  "$root"/Resources/qt/StyleSheets/*.ini >/dev/null 2>&1
for page in "$root"/Resources/help/src/*.html; do
  { printf '\000'; cat "$page"; } >"$work/help_page/page-$(basename "$page")"
done
find "$root/Resources/qt/icons" -name '*.svg' -size -4k -exec cp {} "$work/svg_icon/" \;
# The targets run side by side, as many at a time as there are cores; each
# leaves its exit code beside its log.
fuzz_one() {
  local t="$1"
  # Qt fills its font and glyph caches on first use: checking for leaks after
  # each input would stop on those (and take most of the time).
  local extra=()
  case "$t" in (file_preview|style_sheet|help_page|svg_icon) extra=(-detect_leaks=0) ;; esac
  local rc=0
  (cd "$work" && "$build/fuzz/fuzz_$t" -runs="$runs" -seed=1 -max_len=8192 "${extra[@]}" "$work/$t" >"$work/$t.log" 2>&1) ||
    rc=$?
  echo "$rc" >"$work/$t.rc"
}
targets=(archive document_file macro settings brep_border flat_points file_preview style_sheet help_page svg_icon
  material_file)
slots="$(nproc)"
for t in "${targets[@]}"; do
  echo "== fuzz_$t: $runs runs"
  fuzz_one "$t" &
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
    wait -n || true
  done
done
wait
failed=0
for t in "${targets[@]}"; do
  if [ "$(cat "$work/$t.rc" 2>/dev/null || echo 1)" != 0 ]; then
    echo "== fuzz_$t failed:"
    tail -40 "$work/$t.log"
    failed=1
  fi
done
exit "$failed"
