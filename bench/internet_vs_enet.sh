#!/usr/bin/env bash
# Round trips of 2-byte reliable messages on loopback: our reliable layer over
# the Internet driver (internet_bench) and ENet on the same pattern
# (enet_round_trip), taken in turns, five of each, so both sides meet the
# same load. Prints each run, each side's median of the runs' median round
# trips, and ours over ENet's. Usage: bench/internet_vs_enet.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash tools/install-deps.sh build-essential cmake pkg-config libbenchmark-dev libenet-dev
# Configured again, so a build made before ENet was there finds it now.
cmake -S . -B "$build" -DCORVANE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target internet_bench enet_round_trip -j"$(nproc)" >/dev/null

ours=() theirs=()
for pair in 1 2 3 4 5; do
  mine=$("$build/bench/internet_bench" --benchmark_format=json |
    sed -n 's/.*"p50_us": \([0-9.e+-]*\).*/\1/p')
  other=$("$build/bench/enet_round_trip" 10000 | sed -n 's/.* p50 \([0-9.]*\) .*/\1/p')
  [ -n "$mine" ] && [ -n "$other" ] || { echo "a run gave no median" >&2; exit 1; }
  printf "pair %d: ours %.1f us, ENet %.1f us\n" "$pair" "$mine" "$other"
  ours+=("$mine") theirs+=("$other")
done
median() { printf '%s\n' "$@" | sort -g | sed -n 3p; }
m_ours=$(median "${ours[@]}") m_theirs=$(median "${theirs[@]}")
printf "median round trip: ours %.1f us, ENet %.1f us\n" "$m_ours" "$m_theirs"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN { printf "ours / ENet: %.2f\n", a / b }'
