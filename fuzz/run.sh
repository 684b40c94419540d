#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside input with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build directory, writes the seed
# corpus with the project's writers and runs each target.
#
#   fuzz/run.sh [runs per target] [workers] [target...]
#
# Defaults: 1000000 runs per target, 3 workers (other work shares the
# machine), every target. The corpus grows in <build>/corpus/<target>;
# crashing and slow inputs land in <build>/findings/<target>. Environment:
# ORVANE_FUZZ_BUILD (default build-fuzz), ORVANE_FUZZ_MAX_LEN (4096, 1024
# for wires, 8192 for document files), ORVANE_FUZZ_SECONDS (each target
# stops after that many seconds if its runs are not done; none by default).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${ORVANE_FUZZ_BUILD:-$root/build-fuzz}"
runs="${1:-1000000}"
workers="${2:-3}"
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(knot_vector curve_family curve_dump curve_on_surface surface wire blend_law line circle new_moving_frame message_file archive document_file plugin_stream macro macro_run open_script settings brep_border flat_points file_preview settings_backup style_sheet help_page svg_icon edf_reader material_file)
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_FUZZ=ON \
  -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" -j "$workers" fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}") \
  $(case " ${targets[*]} " in (*" document_file "*) echo fuzz_document_file_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" plugin_stream "*) echo fuzz_plugin_stream_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" macro "*) echo fuzz_macro_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" macro_run "*) echo fuzz_macro_run_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" open_script "*) echo fuzz_open_script_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" settings "*) echo fuzz_settings_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" brep_border "*) echo fuzz_brep_border_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" flat_points "*) echo fuzz_flat_points_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" file_preview "*) echo fuzz_file_preview_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" settings_backup "*) echo fuzz_settings_backup_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" style_sheet "*) echo fuzz_style_sheet_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" edf_reader "*) echo fuzz_edf_reader_seeds ;; esac) \
  $(case " ${targets[*]} " in (*" material_file "*) echo fuzz_material_file_seeds ;; esac)

"$build/fuzz/fuzz_seeds" "$build/corpus"
# Message files are seeded with the project's own.
mkdir -p "$build/corpus/message_file"
cp "$root"/Resources/NlsFiles/*/*.ZorNls "$build/corpus/message_file/" 2>/dev/null || true
# Document files are seeded with documents the stand-in saves.
if [ -x "$build/fuzz/fuzz_document_file_seeds" ]; then
  mkdir -p "$build/corpus/document_file"
  "$build/fuzz/fuzz_document_file_seeds" "$build/corpus/document_file"
fi
# Macros and profiles are seeded with the writers' texts.
if [ -x "$build/fuzz/fuzz_macro_seeds" ]; then
  mkdir -p "$build/corpus/macro"
  "$build/fuzz/fuzz_macro_seeds" "$build/corpus/macro" >/dev/null
fi
# Macros run through the host are seeded with the macro writer's items.
if [ -x "$build/fuzz/fuzz_macro_run_seeds" ]; then
  mkdir -p "$build/corpus/macro_run"
  "$build/fuzz/fuzz_macro_run_seeds" "$build/corpus/macro_run" >/dev/null
fi
# File names opened through the command line are seeded with names that try
# to close the script's quotes.
if [ -x "$build/fuzz/fuzz_open_script_seeds" ]; then
  mkdir -p "$build/corpus/open_script"
  "$build/fuzz/fuzz_open_script_seeds" "$build/corpus/open_script" >/dev/null
fi
# Settings texts are seeded with the writer's texts.
if [ -x "$build/fuzz/fuzz_settings_seeds" ]; then
  mkdir -p "$build/corpus/settings"
  "$build/fuzz/fuzz_settings_seeds" "$build/corpus/settings" >/dev/null
fi
# Brep records for the border are seeded with breps the stand-in builds.
if [ -x "$build/fuzz/fuzz_brep_border_seeds" ]; then
  mkdir -p "$build/corpus/brep_border"
  "$build/fuzz/fuzz_brep_border_seeds" "$build/corpus/brep_border" >/dev/null
fi
# Stored flat-spot results are seeded with the store's writer.
if [ -x "$build/fuzz/fuzz_flat_points_seeds" ]; then
  mkdir -p "$build/corpus/flat_points"
  "$build/fuzz/fuzz_flat_points_seeds" "$build/corpus/flat_points" >/dev/null
fi
# Previews are seeded with small pictures in each format Qt writes.
if [ -x "$build/fuzz/fuzz_file_preview_seeds" ]; then
  mkdir -p "$build/corpus/file_preview"
  "$build/fuzz/fuzz_file_preview_seeds" "$build/corpus/file_preview" >/dev/null 2>&1
fi
# Plug-in data blocks are seeded with blocks written from small models.
if [ -x "$build/fuzz/fuzz_plugin_stream_seeds" ]; then
  mkdir -p "$build/corpus/plugin_stream"
  "$build/fuzz/fuzz_plugin_stream_seeds" "$build/corpus/plugin_stream" >/dev/null
fi

# Settings backups are seeded with backups the writer makes.
if [ -x "$build/fuzz/fuzz_settings_backup_seeds" ]; then
  mkdir -p "$build/corpus/settings_backup"
  "$build/fuzz/fuzz_settings_backup_seeds" "$build/corpus/settings_backup" >/dev/null 2>&1
fi
# Style sheets are seeded with the workbench template and each palette file.
if [ -x "$build/fuzz/fuzz_style_sheet_seeds" ]; then
  mkdir -p "$build/corpus/style_sheet"
  QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_style_sheet_seeds" "$build/corpus/style_sheet" \
    "$root/Resources/qt/css/orvaneui.css" "$root"/Resources/qt/StyleSheets/*.ini >/dev/null 2>&1
fi
# Help pages are seeded with the project's pages (first byte 0) and its
# collection (first byte 1).
if [[ " ${targets[*]} " == *" help_page "* ]]; then
  mkdir -p "$build/corpus/help_page"
  # The collection is built where the help generator is installed.
  ninja -C "$build" orvane_help_collection >/dev/null 2>&1 || true
  for page in "$root"/Resources/help/src/*.html; do
    { printf '\000'; cat "$page"; } >"$build/corpus/help_page/page-$(basename "$page")"
  done
  collection="$(find "$build" -name ORVANE.qhc -print -quit)"
  if [ -n "$collection" ]; then
    { printf '\001'; cat "$collection"; } >"$build/corpus/help_page/collection.qhc"
  fi
fi
# EDF files are seeded with the writer's files and the hand-written goldens.
if [ -x "$build/fuzz/fuzz_edf_reader_seeds" ]; then
  mkdir -p "$build/corpus/edf_reader"
  "$build/fuzz/fuzz_edf_reader_seeds" "$build/corpus/edf_reader" >/dev/null
  cp "$root"/features/edf/tests/golden/*.edf "$build/corpus/edf_reader/"
fi
# Material files are seeded with files as designers keep them.
if [ -x "$build/fuzz/fuzz_material_file_seeds" ]; then
  mkdir -p "$build/corpus/material_file"
  "$build/fuzz/fuzz_material_file_seeds" "$build/corpus/material_file"
fi
# SVG icons are seeded with the project's icons.
if [[ " ${targets[*]} " == *" svg_icon "* ]]; then
  mkdir -p "$build/corpus/svg_icon"
  find "$root/Resources" -name '*.svg' -size -4k -exec cp {} "$build/corpus/svg_icon/" \;
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
mkdir -p "$build/findings"
cd "$build/findings"  # the workers write their logs (fuzz-<n>.log) here
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  # One run per worker job, each taking an equal share of the runs.
  per_job=$(( (runs + workers - 1) / workers ))
  # Wires are read with all their curves and parametrised by arc length:
  # shorter inputs keep their pace.
  max_len="${ORVANE_FUZZ_MAX_LEN:-4096}"
  if [ "$t" = wire ] && [ -z "${ORVANE_FUZZ_MAX_LEN:-}" ]; then
    max_len=1024
  fi
  # Saved documents with a B-rep run past 4096 bytes.
  if [ "$t" = document_file ] && [ -z "${ORVANE_FUZZ_MAX_LEN:-}" ]; then
    max_len=8192
  fi
  # A block with a display list and a view runs to some 16 kB.
  if [ "$t" = plugin_stream ] && [ -z "${ORVANE_FUZZ_MAX_LEN:-}" ]; then
    max_len=20000
  fi
  # The help collection the project writes is some 100 kB.
  if [ "$t" = help_page ] && [ -z "${ORVANE_FUZZ_MAX_LEN:-}" ]; then
    max_len=131072
  fi
  # EDF files: the entropic schedule's bookkeeping over the model library's
  # coverage took two thirds of each input's time; it is off (-entropic=0).
  echo "== fuzz_$t: $workers x $per_job runs"
  # One worker runs in this process, its output straight into the log (no
  # job logs, so that two runs of this script can share the build).
  parallel=(-jobs="$workers" -workers="$workers")
  if [ "$workers" -eq 1 ]; then
    parallel=()
  fi
  if ! "$build/fuzz/fuzz_$t" -runs="$per_job" "${parallel[@]}" \
      -max_len="$max_len" $(case "$t" in (message_file|archive|document_file|plugin_stream|macro|macro_run|open_script|settings|brep_border|flat_points|settings_backup|material_file) ;; (file_preview|style_sheet|help_page|svg_icon) echo "-detect_leaks=0" ;; (edf_reader) echo "-entropic=0" ;; (*) echo "-dict=$here/dump.dict" ;; esac) \
      ${ORVANE_FUZZ_SECONDS:+-max_total_time="$ORVANE_FUZZ_SECONDS"} \
      -artifact_prefix="$build/findings/$t/" -print_final_stats=1 \
      "$build/corpus/$t" >"$build/findings/$t.log" 2>&1; then
    status=1
  fi
  # The jobs' own logs (fuzz-<n>.log) are echoed into the main log when
  # the jobs end; they are added only when that did not happen.
  if ! grep -q "stat::number_of_executed_units" "$build/findings/$t.log"; then
    cat fuzz-*.log >>"$build/findings/$t.log" 2>/dev/null || true
  fi
  rm -f fuzz-*.log
  done_runs=$(grep -h "stat::number_of_executed_units" "$build/findings/$t.log" | awk '{s += $2} END {print s + 0}')
  reports=$(grep -c -E "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|fuzz check failed" \
    "$build/findings/$t.log" || true)
  echo "   runs: $done_runs, reports: $reports (log: $build/findings/$t.log)"
done
exit $status
