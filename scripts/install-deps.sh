#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian packages.
# Safe to run again: apt-get skips what is there, the locale is generated once.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qtbase5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools
  libboost-dev
  libeigen3-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  locales
  # clang and its libFuzzer and sanitizer runtimes, for the fuzz targets
  clang libclang-rt-14-dev
  # zorhost under a virtual display: the X server, xauth (xvfb-run needs it,
  # only a recommendation of xvfb), Liberation Sans for "Arial", and Mesa's
  # software OpenGL (llvmpipe)
  xvfb xauth fonts-liberation2 libgl1-mesa-dri libglx-mesa0
  # gcc's OpenMP runtime, for the parallel analysis meshing
  libgomp1
  # the help collection: Qt's SQLite driver opens it, qhelpgenerator builds it
  libqt5sql5-sqlite qhelpgenerator-qt5
  # Qt's own German texts (its dialogs' buttons, the help viewer's) under a
  # German host language
  qttranslations5-l10n
  # pdftoppm and pdfinfo: the tests look at the pages zorhost prints
  poppler-utils
  # perf: the benchmarks' profiles (perf record --call-graph dwarf)
  linux-perf
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The number formatting tests run under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
