#!/usr/bin/env bash
# Builds and runs every test: a normal build, then one with AddressSanitizer
# and UndefinedBehaviorSanitizer (with clang, so the fuzz targets are real
# libFuzzer programs that also get a short run).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh build-essential cmake pkg-config clang libclang-rt-14-dev \
  liballegro4-dev libx11-dev libgtest-dev googletest libbenchmark-dev \
  xvfb xdotool x11-apps x11-utils imagemagick sox freepats iproute2 nftables
jobs=$(nproc)

# Every unit-test program once more in one process, in shuffled order; the
# seed is fixed (SHUFFLE_SEED changes it) and printed, so an order can be repeated.
SHUFFLE_SEED=${SHUFFLE_SEED:-13}
shuffled_unit_tests() {  # build dir
  local program
  for program in $(find "$1" -type f -perm -u+x -name '*_tests' | sort); do
    echo "== $program shuffled, --gtest_random_seed=$SHUFFLE_SEED"
    "$program" --gtest_shuffle --gtest_random_seed="$SHUFFLE_SEED" --gtest_brief=1
  done
}

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs")
shuffled_unit_tests build

echo "== sanitizer build"
CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under sanitizers"
(cd build-asan && ctest --output-on-failure -j"$jobs")
shuffled_unit_tests build-asan

echo "== fuzzing"
for fuzzer in build-asan/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  cp fuzz/corpus/"$name"/* "$work"/
  # A target's own libFuzzer flags, one line (such as a longer input limit).
  flags=()
  if [[ -f fuzz/"$name".flags ]]; then read -ra flags < fuzz/"$name".flags; fi
  "$fuzzer" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 "${flags[@]}" "$work" 2>&1 | tail -n 2
  rm -rf "$work"
done
echo "== all tests passed"
