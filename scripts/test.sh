#!/usr/bin/env bash
# Builds everything under AddressSanitizer + UndefinedBehaviorSanitizer and runs
# every test. Installs missing Debian packages first (needs root or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS=$(nproc)
BUILD=${TR2_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR2_SANITIZE=ON -DTR2_TESTS=ON -DTR2_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS"
# No display and no sound card are needed: SDL's dummy drivers (and its
# offscreen GL driver for the rendering tests) stand in for them.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY || true
cd "$BUILD"
ctest --output-on-failure -j"$JOBS"
