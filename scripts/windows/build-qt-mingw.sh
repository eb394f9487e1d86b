#!/usr/bin/env bash
# Builds the Qt 6 libraries Twinfold needs (Core, Gui, Widgets, Test; the windows and offscreen
# platform plugins) for 64-bit Windows with mingw-w64, from Debian's own qt6-base source, into a cache
# folder outside the checkout. Debian ships no Qt for mingw. A finished cache is reused while it exists:
# its stamp names the source version and the configure line, so a change of either builds again.
# Run as root (it installs packages). Prints the install prefix on its last line.
set -euo pipefail

cache=${TWINFOLD_WINDOWS_CACHE:-/var/cache/twinfold-windows}
jobs=${TWINFOLD_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/build-cache.sh"

bash "$here/install-windows-deps.sh"

version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/^[0-9]*://; s/-[^-]*$//')
prefix="$cache/qt-$version-mingw64"
configure_options=(
    -release -opensource -confirm-license -nomake examples -nomake tests
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -qt-host-path /usr
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
    -no-sql-sqlite -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig
    -- -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_concurrent=OFF
)
stamp_text="qt6-base $version: ${configure_options[*]} $(md5sum <"$here/../../cmake/mingw-w64-x86_64.cmake")"
lock_build_cache "$cache"
if cache_is_current "$prefix" "$stamp_text"; then
    echo "$prefix"
    exit 0
fi

work="$cache/work-$version"
start_cached_build "$prefix" "$work"
enable_source_packages
apt-get source --download-only qt6-base="$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null
dpkg-source --no-check -x qt6-base_*.dsc source >/dev/null
mkdir build
cd build
../source/configure -prefix "$prefix" "${configure_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1 \
    || { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1 || { tail -60 "$work/build.log" >&2; exit 1; }
cmake --install . >"$work/install.log" 2>&1
finish_cached_build "$prefix" "$stamp_text" "$work"
