#!/usr/bin/env bash
# Round trips of 2-byte reliable messages on loopback: our reliable layer over
# the Internet driver (internet_bench) and ENet on the same pattern
# (enet_round_trip), taken in turns, five of each, so both sides meet the
# same load. Prints each run, each side's median of the runs' median round
# trips, and ours over ENet's. Usage: bench/internet_vs_enet.sh [build-dir]
# (BENCH_SHORT=1 takes one run of each.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pairs=$([ -n "${BENCH_SHORT:-}" ] && echo 1 || echo 5)

fail() { echo "FAIL: $*" >&2; exit 1; }

# Quiet unless it fails; then its output says why.
quietly() {  # what command...
  local what=$1 log
  shift
  log=$(mktemp)
  "$@" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; fail "$what"; }
  rm -f "$log"
}

build_both() {
  bash tools/install-deps.sh build-essential cmake pkg-config libbenchmark-dev libenet-dev ||
    fail "the packages for the comparison (libenet-dev among them) could not be installed"
  # Configured again, so a build made before ENet was there finds it now.
  quietly "$build could not be configured" cmake -S . -B "$build" -DCORVANE_BENCHMARKS=ON
  quietly "internet_bench and enet_round_trip could not be built (ENet not found?)" \
    cmake --build "$build" --target internet_bench enet_round_trip -j"${JOBS:-$(nproc)}"
}

median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

build_both
ours=() theirs=()
for ((pair = 1; pair <= pairs; pair++)); do
  mine=$(timeout 120 "$build/bench/internet_bench" --benchmark_format=json |
    sed -n 's/.*"p50_us": \([0-9.e+-]*\).*/\1/p') || fail "internet_bench failed"
  other=$(timeout 120 "$build/bench/enet_round_trip" 10000 | sed -n 's/.* p50 \([0-9.]*\) .*/\1/p') ||
    fail "enet_round_trip failed"
  [ -n "$mine" ] && [ -n "$other" ] || fail "a run gave no median"
  printf "pair %d: ours %.1f us, ENet %.1f us\n" "$pair" "$mine" "$other"
  ours+=("$mine") theirs+=("$other")
done
m_ours=$(median "${ours[@]}") m_theirs=$(median "${theirs[@]}")
printf "median round trip: ours %.1f us, ENet %.1f us\n" "$m_ours" "$m_theirs"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN { printf "ours / ENet: %.2f\n", a / b }'
