#!/usr/bin/env bash
# Installs what is needed, builds Twinfold, makes the demo folders and starts the program on them.
# Run as root on Debian 12. Without a display it stops after the build and says how to go on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TWINFOLD_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
bash scripts/make-demo.sh "$build"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: DISPLAY and WAYLAND_DISPLAY are both empty, so Twinfold cannot open its windows." >&2
    echo "Run it on a virtual X display instead:  xvfb-run -a bash scripts/run-demo.sh" >&2
    exit 3
fi

# The working folder BACKUP (work table, copy logs, backups) goes under the current folder.
cd "$build/demo"
exec "$(realpath "../app/twinfold")"
