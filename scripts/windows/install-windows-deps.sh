#!/usr/bin/env bash
# The Debian 12 packages of the Windows cross-build and its tests under Wine. Run as root.
set -euo pipefail
packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    wine wine64 cmake ninja-build dpkg-dev zip unzip xvfb xauth openbox xdotool python3 python3-dbfread
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing: ${missing[*]}" >&2
        echo "Run this script as root (sudo bash $0)." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
