#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display exists, otherwise a
# headless run on the null graphics device that reports what it did.
# Installs missing Debian packages first (needs root or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${TR2_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR2_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/tr2" "$@"
else
  echo "run: no display found; running headless (null graphics device, no sound)"
  exec "$BUILD/tr2" --headless "$@"
fi
