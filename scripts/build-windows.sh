#!/usr/bin/env bash
# Builds Twinfold for 64-bit Windows on this Debian machine and packs the portable release:
#   build-windows/twinfold-VERSION-windows-x64.zip
# Qt, minizip and GoogleTest are built for mingw once into a cache folder (TWINFOLD_WINDOWS_CACHE,
# default /var/cache/twinfold-windows) and reused while their sources and configuration stay the same.
# Run as root on a fresh machine (it installs packages). TWINFOLD_JOBS limits the parallel jobs.
# Prints the release zip's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
export TWINFOLD_WINDOWS_CACHE=${TWINFOLD_WINDOWS_CACHE:-/var/cache/twinfold-windows}
jobs=${TWINFOLD_JOBS:-$(nproc)}
export TWINFOLD_JOBS=$jobs
build=${TWINFOLD_WINDOWS_BUILD_DIR:-build-windows}

bash scripts/install-deps.sh >/dev/null
source scripts/lib/build-cache.sh
# Alone while the cache is checked and, when stale, built; shared while this build uses it.
lock_build_cache "$TWINFOLD_WINDOWS_CACHE"
qt=$(bash scripts/windows/build-qt-mingw.sh | tail -n 1)
libs=$(bash scripts/windows/build-libraries-mingw.sh | tail -n 1)
share_build_cache

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWINFOLD_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH="$qt;$libs" -DQT_HOST_PATH=/usr
cmake --build "$build" --parallel "$jobs"
(cd "$build" && cpack -G ZIP >/dev/null)
ls "$PWD/$build"/twinfold-*-windows-x64.zip | tail -n 1
