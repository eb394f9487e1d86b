#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test. Fails when any test fails.
# Then a Release build with warnings as errors, the same tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh), and each fuzz target for a minute (scripts/fuzz.sh).
# TWINFOLD_QUICK=1 stops after the first pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TWINFOLD_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWINFOLD_WERROR=ON
cmake --build "$build" -j"$(nproc)"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600)
if [ "${TWINFOLD_QUICK:-0}" = 1 ]; then
    exit 0
fi
# GCC 12 gives some warnings (-Wrestrict among them) only where it inlines at -O3, so a Release
# build with warnings as errors is made as well; its tests are the same, and are not run again.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTWINFOLD_WERROR=ON
cmake --build build-release -j"$(nproc)"
bash scripts/sanitize.sh
bash scripts/fuzz.sh "${TWINFOLD_FUZZ_SECONDS:-60}"
