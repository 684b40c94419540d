#!/usr/bin/env bash
# Starts zorhost on the fillet model post-on-floor.zh3dm (a floor and a post
# standing on it), or on the model given as the first argument; further
# arguments go to zorhost. The model is written into build/demo/ by the
# project's own model writer when it is not there yet.
# Without a display, zorhost runs under xvfb-run with Mesa's software
# OpenGL, writes build/demo/zorhost.png and this script prints its path.
#
# scripts/run.sh --demo plays the macro testing/macros/fillet-highlights.zhm
# on the fillet model: the fillet between the floor and the post, highlight
# stripes at densities 50 and 25, save and reopen. With a display it plays
# slowly enough to follow and leaves the window open; without one it runs
# under xvfb-run and prints the folder its screenshots went to. The run's
# files (the screenshots, the saved model) go to build/demo/run/ (or
# $DEMO_DIR/run/).
#
# scripts/run.sh --workbench starts zorhost on the fillet model with
# START_ORVANE_UI set: the plug-in's full-window workbench comes up around
# the views once zorhost is idle. Without a display it runs under xvfb-run,
# writes the whole screen with the workbench to build/demo/workbench.png
# (or $DEMO_DIR/workbench.png) and prints its path.
#
# scripts/run.sh --help-viewer starts the stand-alone help viewer OrvaneHelp
# on the help collection built beside it. Without a display it runs under
# xvfb-run, writes its window to build/demo/helpviewer.png (or
# $DEMO_DIR/helpviewer.png), closes it and prints the picture's path.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
ZORHOST="$BUILD_DIR/bin/zorhost"
DEMO_DIR="${DEMO_DIR:-$BUILD_DIR/demo}"
MACRO="$ROOT/testing/macros/fillet-highlights.zhm"

demo=0
workbench=0
help_viewer=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
elif [ "${1:-}" = "--workbench" ]; then
  workbench=1
  shift
elif [ "${1:-}" = "--help-viewer" ]; then
  help_viewer=1
  shift
fi

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

if [ "$help_viewer" = 1 ]; then
  viewer="$BUILD_DIR/bin/OrvaneHelp"
  if [ ! -x "$viewer" ]; then
    echo "run.sh: $viewer is not built; run scripts/build.sh first" >&2
    exit 1
  fi
  if has_display; then
    exec "$viewer" "$@"
  fi
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run.sh: no display and no xvfb-run; run scripts/install-deps.sh" >&2
    exit 1
  fi
  if [ ! -x "$BUILD_DIR/bin/orvane_window_shot" ]; then
    echo "run.sh: $BUILD_DIR/bin/orvane_window_shot is not built; run scripts/build.sh first" >&2
    exit 1
  fi
  mkdir -p "$DEMO_DIR"
  shot="$DEMO_DIR/helpviewer.png"
  rm -f "$shot"
  # Settings of its own, so a window size kept from another session does
  # not change the picture. The viewer takes no options: once its window is
  # up, the picture is taken from outside and the window asked to close.
  rm -rf "$DEMO_DIR/helpviewer-config"
  status=0
  XDG_CONFIG_HOME="$DEMO_DIR/helpviewer-config" QT_QPA_PLATFORM=xcb QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_SCALE_FACTOR=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
      "$1" &
      viewer=$!
      "$2" "Orvane Help" "$3" "$viewer" || { kill "$viewer"; wait "$viewer"; exit 1; }
      wait "$viewer"
    ' run-help-viewer "$viewer" "$BUILD_DIR/bin/orvane_window_shot" "$shot" || status=$?
  if [ ! -f "$shot" ]; then
    echo "run.sh: the help viewer wrote no picture (exit code $status)" >&2
    exit 1
  fi
  echo "$shot"
  # The viewer's exit code once its window was closed: 0.
  exit "$status"
fi

if [ ! -x "$ZORHOST" ]; then
  echo "run.sh: $ZORHOST is not built; run scripts/build.sh first" >&2
  exit 1
fi
mkdir -p "$DEMO_DIR"

write_fillet_model() {
  local target="$1"
  local writer
  writer="$(find "$BUILD_DIR" -name orvane_write_demo -type f -perm -u+x 2>/dev/null | head -n 1)"
  if [ -z "$writer" ]; then return 1; fi
  "$writer" --post-on-floor "$target"
}


if [ "$demo" = 1 ]; then
  model="$DEMO_DIR/post-on-floor.zh3dm"
  if [ ! -f "$model" ] && ! write_fillet_model "$model"; then
    echo "run.sh: no demo model writer in $BUILD_DIR; run scripts/build.sh first" >&2
    exit 1
  fi
  run_dir="$DEMO_DIR/run"
  shots="$run_dir/shots"
  rm -rf "$run_dir"
  mkdir -p "$shots" "$run_dir/appdata" "$run_dir/config"
  # Settings of its own: the dialogs restore what was set in earlier
  # sessions, and a density kept from one would change the macro's pictures.
  # The designer works with parametric features (the creation mode's option
  # 2): the fillet stays a feature that can be edited after the reopen.
  export APPDATA="$run_dir/appdata" XDG_CONFIG_HOME="$run_dir/config"
  mkdir -p "$APPDATA/ZorSettings"
  printf 'HevKrFeatureCreationMode="2"\r\n' > "$APPDATA/ZorSettings/GlobalOptions.settings"
  # The macro saves and reopens by names relative to where zorhost starts.
  cd "$run_dir"
  if has_display; then
    exec "$ZORHOST" --size 1024x768 --script "$MACRO" --script-pause 0.6 --screenshot-dir "$shots" "$@" "$model"
  fi
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run.sh: no display and no xvfb-run; run scripts/install-deps.sh" >&2
    exit 1
  fi
  status=0
  QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_SCALE_FACTOR=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    "$ZORHOST" --size 1024x768 --script "$MACRO" --screenshot-dir "$shots" --exit-after-script \
    --time-limit 300 "$@" "$model" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run.sh: the demo failed (zorhost's exit code $status)" >&2
    exit "$status"
  fi
  echo "screenshots in $shots:"
  for f in "$shots"/*.png; do
    if [ -f "$f" ]; then echo "  $(basename "$f")"; fi
  done
  exit 0
fi

if [ "$workbench" = 1 ]; then
  model="$DEMO_DIR/post-on-floor.zh3dm"
  if [ ! -f "$model" ] && ! write_fillet_model "$model"; then
    echo "run.sh: no demo model writer in $BUILD_DIR; run scripts/build.sh first" >&2
    exit 1
  fi
  export START_ORVANE_UI=1
  if has_display; then
    exec "$ZORHOST" "$@" "$model"
  fi
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run.sh: no display and no xvfb-run; run scripts/install-deps.sh" >&2
    exit 1
  fi
  # The workbench comes on zorhost's sixth idle call; the script waits for
  # it, takes the whole screen and leaves the workbench before zorhost ends.
  shots="$DEMO_DIR/workbench-shots"
  rm -rf "$shots"
  mkdir -p "$shots"
  script="$shots/workbench.zhm"
  printf 'idle\nidle\nidle\nidle\nidle\nidle\nscreenshot workbench screen\naction program/changeWorkbench\n' > "$script"
  status=0
  QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_SCALE_FACTOR=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    "$ZORHOST" --size 1024x768 --script "$script" --screenshot-dir "$shots" --exit-after-script \
    --time-limit 120 "$@" "$model" || status=$?
  if [ "$status" -ne 0 ] || [ ! -f "$shots/workbench.png" ]; then
    echo "run.sh: the workbench did not come up (zorhost's exit code $status)" >&2
    exit 1
  fi
  mv "$shots/workbench.png" "$DEMO_DIR/workbench.png"
  rm -rf "$shots"
  echo "$DEMO_DIR/workbench.png"
  exit 0
fi

model=""
if [ "$#" -gt 0 ]; then
  model="$1"
  shift
else
  model="$DEMO_DIR/post-on-floor.zh3dm"
  if [ ! -f "$model" ] && ! write_fillet_model "$model"; then
    echo "run.sh: no demo model writer in $BUILD_DIR; zorhost starts with an empty model" >&2
    model=""
  fi
fi

args=()
if [ -n "$model" ]; then args+=("$model"); fi

if has_display; then
  exec "$ZORHOST" "$@" "${args[@]}"
fi

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "run.sh: no display and no xvfb-run; run scripts/install-deps.sh" >&2
  exit 1
fi
shot="$DEMO_DIR/zorhost.png"
rm -f "$shot"
status=0
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$ZORHOST" --size 1024x768 --screenshot "$shot" "$@" "${args[@]}" || status=$?
if [ ! -f "$shot" ]; then
  echo "run.sh: zorhost wrote no screenshot (exit code $status)" >&2
  exit 1
fi
echo "$shot"
# zorhost's exit code: 1 when the plug-in or the model did not load.
exit "$status"
