#!/usr/bin/env bash
# Builds the framework, topology, model, host stand-in, interaction, host
# services, analysis and Qt user-interface tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in a build directory of
# their own and runs them through CTest: any leak, double release, bad
# access or undefined behaviour fails the run (non-zero exit code).
#
#   BUILD_DIR  build directory (default build-asan)
#   JOBS       parallel build and test jobs (default: number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
SANITIZE="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

# Test programs to build, and the build folders whose CTest cases run.
TARGETS=(framework_tests topology_tests zh_win_tests zh_host_base_tests zh_host_archive_tests zh_host_geometry_tests zh_host_mesh_tests
         zh_host_brep_tests zh_host_algorithms_tests zh_host_document_tests zh_host_display_tests
         operators_base_tests operators_profile_tests model_parameters_tests model_features_tests model_document_tests
         zh_host_ui_tests zh_qtwin_tests interaction_commands_tests interaction_tools_tests interaction_handles_tests
         host_services_tests host_plugin_tests analysis_computations_tests analysis_display_tests analysis_shading_tests
         qtui_app_tests qtui_app_hostapp_tests)
TEST_DIRS=(framework topology platform operators model interaction host analysis qtui)

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$SANITIZE" -DCMAKE_C_FLAGS="$SANITIZE" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${TARGETS[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}"

status=0
for dir in "${TEST_DIRS[@]}"; do
    echo "== $dir"
    if ! ctest --test-dir "$BUILD_DIR/$dir" --output-on-failure --parallel "$JOBS" --timeout 900; then
        status=1
    fi
done
exit "$status"
