#!/usr/bin/env bash
# The Debian 12 packages of the Windows cross-build and its tests under Wine (whose UI tests take
# their one font family from fonts-dejavu-core). Run as root.
set -euo pipefail
source "$(dirname "$0")/../lib/packages.sh"
packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    wine wine64 cmake ninja-build dpkg-dev zip unzip xvfb xauth openbox xdotool python3 python3-dbfread
    fonts-dejavu-core
)
install_missing_packages "${packages[@]}"
