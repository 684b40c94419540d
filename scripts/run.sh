#!/usr/bin/env bash
# Starts zorhost on the fillet model post-on-floor.zh3dm (a floor and a post
# standing on it), or on the model given as the first argument; further
# arguments go to zorhost. The model is written into build/demo/ by the
# project's own model writer when it is not there yet.
# Without a display, zorhost runs under xvfb-run with Mesa's software
# OpenGL, writes build/demo/zorhost.png and this script prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
ZORHOST="$BUILD_DIR/bin/zorhost"
DEMO_DIR="$BUILD_DIR/demo"

if [ ! -x "$ZORHOST" ]; then
  echo "run.sh: $ZORHOST is not built; run scripts/build.sh first" >&2
  exit 1
fi
mkdir -p "$DEMO_DIR"

model=""
if [ "$#" -gt 0 ]; then
  model="$1"
  shift
else
  model="$DEMO_DIR/post-on-floor.zh3dm"
  if [ ! -f "$model" ]; then
    writer="$(find "$BUILD_DIR" -name orvane_write_demo -type f -perm -u+x 2>/dev/null | head -n 1)"
    if [ -n "$writer" ]; then
      "$writer" --post-on-floor "$model"
    else
      echo "run.sh: no demo model writer in $BUILD_DIR; zorhost starts with an empty model" >&2
      model=""
    fi
  fi
fi

args=()
if [ -n "$model" ]; then args+=("$model"); fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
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
