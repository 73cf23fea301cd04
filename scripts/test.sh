#!/usr/bin/env bash
# Builds everything under AddressSanitizer + UndefinedBehaviorSanitizer and runs
# every test. Installs missing Debian packages first (needs root or sudo).
#
# When clang is installed (the package installer brings it), the fuzz targets
# are also built as libFuzzer programs in a second build folder and each runs
# over its seed corpus plus a bounded number of inputs, and that build's
# datagen must make the stage models byte for byte as the main build's; the
# main suite runs every fuzz target over its corpus in any case.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# One job per core for building and testing: the tests never wait on wall
# time (frames, events, injected clocks; generous deadlines only against a
# hang), so a test that draws through llvmpipe's own threads may share a
# core; the OpenGL programs start first (tests/CMakeLists.txt).
JOBS=$(nproc)
# A compiler cache left by an earlier run serves a clone in any folder: paths
# are hashed relative to the source folder. (Objects from the cache may name
# another clone's build folder in their debug information.)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
BUILD=${TR2_TEST_BUILD_DIR:-build-test}
# Line tables only (-g1): the sanitizers' reports still name each frame's
# function, file and line (inlined frames too), the code is the same as
# with -g, and the build takes about an eighth less processor time without the full
# description of every type and variable.
DEBUG_LEVEL=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${DEBUG_LEVEL[@]}" -DTR2_SANITIZE=ON -DTR2_TESTS=ON -DTR2_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS"
# No display and no sound card are needed: SDL's dummy drivers (and its
# offscreen GL driver for the rendering tests) stand in for them.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY || true

if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
  FUZZ=${TR2_FUZZ_BUILD_DIR:-build-fuzz}
  SEEDS="$(cd "$BUILD" && pwd)/fuzz/seeds"
  cmake -S . -B "$FUZZ" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${DEBUG_LEVEL[@]}" -DTR2_SANITIZE=ON -DTR2_TESTS=OFF -DTR2_BENCH=OFF -DTR2_FUZZ=ON \
    -DTR2_FUZZ_SEED_DIR="$SEEDS" >/dev/null
  cmake --build "$FUZZ" -j"$JOBS" --target fuzz_all
  (cd "$FUZZ" && ctest --output-on-failure -j"$JOBS" -L fuzz)
  # The generated data is the same from either compiler: the stage models,
  # built from seeded random draws, come out of this build's datagen byte for
  # byte as out of the main build's (a call with two draws in its arguments
  # made them differ). The models only: the whole data takes minutes more.
  cmake --build "$FUZZ" -j"$JOBS" --target datagen
  models=$(mktemp -d)
  grep '^model ' data/manifest.txt >"$models/manifest.txt"
  "$FUZZ/tools/datagen" "$models/manifest.txt" "$models" >/dev/null
  for model in $(awk '{print $2}' "$models/manifest.txt"); do
    if ! cmp -s "$models/$model" "$BUILD/$model"; then
      echo "test.sh: $model from the clang build's datagen differs from $BUILD/$model" >&2
      exit 1
    fi
  done
  rm -rf "$models"
else
  echo "test.sh: clang is not installed: the fuzz targets run over their corpora only"
fi

cd "$BUILD"
ctest --output-on-failure -j"$JOBS"

# The network tests once more, shuffled (a fixed seed, so that a failure can
# be repeated) and twice over: a test that leans on what an earlier one left
# behind fails here. The two programs run side by side.
NET_ORDER=(--gtest_shuffle --gtest_random_seed=1234 --gtest_repeat=2 --gtest_brief=1)
pids=()
for prog in game_netplay_test game_netselect_test; do
  tests/"$prog" "${NET_ORDER[@]}" >"$prog.shuffled.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  cat game_netplay_test.shuffled.log game_netselect_test.shuffled.log
  echo "test.sh: the network tests failed in shuffled order (--gtest_random_seed=1234)" >&2
  exit 1
fi
echo "test.sh: the network tests pass shuffled and repeated"
