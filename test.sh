#!/usr/bin/env bash
# Builds and runs every test: a normal build, then one with AddressSanitizer
# and UndefinedBehaviorSanitizer (with clang, so the fuzz targets are real
# libFuzzer programs that also get a short run).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh build-essential cmake pkg-config clang libclang-rt-14-dev \
  liballegro4-dev libgtest-dev googletest libbenchmark-dev \
  xvfb xdotool x11-apps x11-utils imagemagick sox freepats
jobs=$(nproc)

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== sanitizer build"
CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under sanitizers"
(cd build-asan && ctest --output-on-failure -j"$jobs")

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
