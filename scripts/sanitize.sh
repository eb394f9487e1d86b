#!/usr/bin/env bash
# Builds everything, tests included, with -fsanitize=address,undefined in build-sanitize/ and runs
# the whole test suite there. Any sanitizer report ends its process with an error, so the test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TWINFOLD_SANITIZE_BUILD_DIR:-build-sanitize}
# The same options for the programs the build itself runs (the image drawer, test discovery).
# No strict_string_checks: it takes the whole string up to a NUL for strndup, and libxkbcommon-x11
# (Qt's xcb platform, in the desktop tests) rightly hands strndup names that have none.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
start=$(date +%s)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWINFOLD_SANITIZE=ON -DTWINFOLD_WERROR=ON
cmake --build "$build" -j"$(nproc)"
built=$(date +%s)
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 900)
echo "Sanitizer build: $((built - start)) s to build, $(($(date +%s) - built)) s to test"
