#!/usr/bin/env bash
# Builds minizip (from Debian's zlib source package, contrib/minizip) and GoogleTest (from the
# machine's /usr/src/googletest) for 64-bit Windows with mingw-w64, into a prefix in the cache folder
# beside the Qt build. A finished prefix is reused while its stamp matches: the two source versions and
# the toolchain file. Run as root (it may install packages). Prints the prefix on its last line.
set -euo pipefail

cache=${TWINFOLD_WINDOWS_CACHE:-/var/cache/twinfold-windows}
jobs=${TWINFOLD_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/build-cache.sh"
toolchain="$here/../../cmake/mingw-w64-x86_64.cmake"

bash "$here/install-windows-deps.sh"

zlib_version=$(dpkg-query -W -f='${Version}' zlib1g-dev)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
prefix="$cache/libs-mingw64"
stamp_text="zlib $zlib_version, googletest $gtest_version, $(md5sum <"$toolchain") $(md5sum <"$here/minizip/CMakeLists.txt")"
lock_build_cache "$cache"
if cache_is_current "$prefix" "$stamp_text"; then
    echo "$prefix"
    exit 0
fi

work="$cache/work-libs"
start_cached_build "$prefix" "$work"
enable_source_packages
apt-get source --download-only zlib="$zlib_version" >/dev/null 2>&1
dpkg-source --no-check -x zlib_*.dsc zlib >/dev/null

cmake -S "$here/minizip" -B minizip-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DMINIZIP_SOURCE_DIR="$work/zlib/contrib/minizip" >"$work/minizip.log" 2>&1 \
    || { tail -40 "$work/minizip.log" >&2; exit 1; }
cmake --build minizip-build --parallel "$jobs" >>"$work/minizip.log" 2>&1 || { tail -40 "$work/minizip.log" >&2; exit 1; }
cmake --install minizip-build >>"$work/minizip.log" 2>&1

# GoogleTest as DLLs would have to travel with every test; static libraries do not.
cmake -S /usr/src/googletest -B gtest-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >"$work/gtest.log" 2>&1 \
    || { tail -40 "$work/gtest.log" >&2; exit 1; }
cmake --build gtest-build --parallel "$jobs" >>"$work/gtest.log" 2>&1 || { tail -40 "$work/gtest.log" >&2; exit 1; }
cmake --install gtest-build >>"$work/gtest.log" 2>&1

finish_cached_build "$prefix" "$stamp_text" "$work"
