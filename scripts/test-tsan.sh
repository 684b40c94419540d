#!/usr/bin/env bash
# Maps highlight lines, curvature, radius and depth, then split lines, flat
# spots and rendering, from 8 threads under ThreadSanitizer (clang). The
# mappings (and the kernel's highlight mapping and the shading face set) are
# compiled with the sanitizer; everything else links from the Release build
# in BUILD_DIR (built here if needed). A race or a differing result
# fails the run (non-zero exit code). Not through OpenMP, whose runtime is not
# instrumented.
#
#   BUILD_DIR  Release build directory (default build)
#   OUT_DIR    where the sanitized program goes (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
OUT_DIR="${OUT_DIR:-build-tsan}"
CXX_TSAN="${CXX_TSAN:-clang++}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-3}" --target analysis_shading operators

mkdir -p "$OUT_DIR"
libs=(analysis/libanalysis_shading.a model/libmodel.a operators/liboperators.a topology/libtopology.a kernel/libkernel.a
      framework/libframework.a platform/host/libzh_host_display.a platform/host/libzh_host_document.a
      platform/host/libzh_host_algorithms.a platform/libzh_mfc.a platform/libzh_win.a
      platform/host/libzh_host_brep.a platform/host/libzh_host_mesh.a platform/host/libzh_host_geometry.a
      platform/host/libzh_host_archive.a platform/host/libzh_host_base.a)
link=()
for lib in "${libs[@]}"; do
    link+=("$BUILD_DIR/$lib")
done
# The OpenCASCADE libraries the stand-in's libraries use.
occt=$(find /usr/lib/x86_64-linux-gnu /usr/lib -maxdepth 1 -name 'libTK*.so' 2>/dev/null | sort -u | sed 's|.*/lib\(TK[^.]*\)\.so|-l\1|' | tr '\n' ' ')

"$CXX_TSAN" -std=c++17 -O1 -g -fsanitize=thread -fno-omit-frame-pointer -I. \
    analysis/shading/tests/tsan/HighlightsMappingRace.cpp \
    analysis/shading/HevKrHighlightsMapping.cpp \
    topology/HevKrHighlightTexture.cpp \
    -Wl,--start-group "${link[@]}" -Wl,--end-group $occt $(pkg-config --libs Qt5Gui) -lpthread \
    -o "$OUT_DIR/highlights_mapping_race"

# The curvature, radius and depth mappings with the faces they prepare; the
# shading library itself is left out (its unity objects hold the same code).
link_without_shading=()
for lib in "${libs[@]:1}"; do
    link_without_shading+=("$BUILD_DIR/$lib")
done
"$CXX_TSAN" -std=c++17 -O1 -g -fsanitize=thread -fno-omit-frame-pointer -I. -isystem /usr/include/opencascade \
    analysis/shading/tests/tsan/CurvatureRadiusDepthRace.cpp \
    analysis/shading/HevKrCurvatureMapping.cpp \
    analysis/shading/HevKrRadiusMapping.cpp \
    analysis/shading/HevKrDepthMapping.cpp \
    analysis/shading/HevKrShadingFaceSet.cpp \
    analysis/shading/HevKrShadingHost.cpp \
    -Wl,--start-group "${link_without_shading[@]}" -Wl,--end-group $occt -lpthread \
    -o "$OUT_DIR/curvature_radius_depth_race"

TSAN_OPTIONS="halt_on_error=1 exitcode=66${TSAN_OPTIONS:+ $TSAN_OPTIONS}" "$OUT_DIR/highlights_mapping_race"
TSAN_OPTIONS="halt_on_error=1 exitcode=66${TSAN_OPTIONS:+ $TSAN_OPTIONS}" "$OUT_DIR/curvature_radius_depth_race"

# The split-line, flat-spot and rendering mappings: the shading folder's
# sources compiled with the sanitizer (no unity batches to collide with), the
# layers below from the Release build.
mkdir -p "$OUT_DIR"
"$CXX_TSAN" -std=c++17 -O1 -g -fsanitize=thread -fno-omit-frame-pointer -I. $(pkg-config --cflags Qt5Gui) -fPIC \
    analysis/shading/tests/tsan/OtherMappingsRace.cpp analysis/shading/*.cpp \
    -Wl,--start-group "${link[@]:1}" -Wl,--end-group $occt $(pkg-config --libs Qt5Gui) -lpthread \
    -o "$OUT_DIR/other_mappings_race"

TSAN_OPTIONS="halt_on_error=1 exitcode=66${TSAN_OPTIONS:+ $TSAN_OPTIONS}" "$OUT_DIR/other_mappings_race"
