#!/usr/bin/env bash
# Installs every Debian 12 package Twinfold needs to build, test and run. Run as root.
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"
packages=(
    build-essential cmake pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    zlib1g-dev libminizip-dev
    libgtest-dev googletest
    python3 python3-dbfread zip unzip
    # the table reader's tests: tables written by another program (dBase III, FoxPro, Visual FoxPro)
    python3-dbf
    xvfb xauth
    # the desktop tests: a window manager on the virtual screen, input and window queries, screenshots
    openbox xdotool x11-utils imagemagick
    # maximising a window through the window manager's own request, which no click timing can split
    wmctrl
    # the screen-reader test: at-spi's bus and registry on a session bus of the test's own, read
    # through pyatspi as a screen reader reads them
    dbus-daemon at-spi2-core python3-pyatspi
    # the package and its test: CPack's dependency list (dpkg-shlibdeps) and its look at the built
    # executable (file), Debian's package checks (lintian), the validators of the menu entry, the
    # metainfo and the manual page
    dpkg-dev file lintian desktop-file-utils appstream groff-base mandoc
    fonts-liberation fonts-comic-neue fonts-dejavu-core
    # windres: a test compiles the Windows resource script
    binutils-mingw-w64-x86-64
    # the network benchmark's slow share: a FUSE file system of our own
    libfuse3-dev fuse3
    # the copy engine benchmark compares with rsync
    rsync
    # the table comparison's benchmark compares with SQLite's sqldiff
    sqlite3-tools
    # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
    clang libclang-rt-14-dev
)
install_missing_packages "${packages[@]}"
