#!/usr/bin/env bash
# The Windows build and its tests: builds the release with scripts/build-windows.sh, then runs the
# tests that apply to Windows under Wine (each test program in the build's own Wine prefix, on the
# offscreen platform), the check of the release zip's DLLs, and a typical run of the unpacked release
# under Wine on Xvfb with openbox. Fails when any test fails. Run as root on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TWINFOLD_WINDOWS_BUILD_DIR:-build-windows}
export TWINFOLD_WINDOWS_BUILD_DIR=$build
bash scripts/build-windows.sh
jobs=${TWINFOLD_JOBS:-$(nproc)}
status=0
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 300) || status=$?
# The build's Wine server lingers a few seconds after its last program; end it now, and only it.
WINEPREFIX="$PWD/$build/wine-prefix" wineserver -k 2>/dev/null || true
exit $status
