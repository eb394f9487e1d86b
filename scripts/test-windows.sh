#!/usr/bin/env bash
# The Windows build and its tests: builds the release with scripts/build-windows.sh, then runs the
# tests that apply to Windows under Wine (each test program in the build's own Wine prefix, on the
# offscreen platform), the check of the release zip's DLLs, and a typical run of the unpacked release
# under Wine on Xvfb with openbox. Fails when any test fails. Run as root on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TWINFOLD_WINDOWS_BUILD_DIR:-build-windows}
export TWINFOLD_WINDOWS_BUILD_DIR=$build
export TWINFOLD_WINDOWS_CACHE=${TWINFOLD_WINDOWS_CACHE:-/var/cache/twinfold-windows}
# The tests run on the cache's Qt DLLs: the lock taken here, shared once build-windows.sh has checked
# the cache, keeps another build from rebuilding it under them.
source scripts/lib/build-cache.sh
lock_build_cache "$TWINFOLD_WINDOWS_CACHE"
bash scripts/build-windows.sh
jobs=${TWINFOLD_JOBS:-$(nproc)}
status=0
# One Wine server for the whole run, up before the first test: test programs that ctest starts at
# the same moment would otherwise each bring up a fresh server, and a program now and then never
# returned from that start.
"$build/wine-run" cmd /c exit 2>/dev/null || true
WINEPREFIX="$PWD/$build/wine-prefix" wineserver -p 2>/dev/null || true
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 300) || status=$?
# The build's Wine server lingers a few seconds after its last program; end it now, and only it.
WINEPREFIX="$PWD/$build/wine-prefix" wineserver -k 2>/dev/null || true
exit $status
