#!/usr/bin/env bash
# Round trips of 2-byte reliable messages on loopback: our reliable layer over
# the Internet driver, then ENet on the same pattern, one after the other on
# this machine. Usage: bench/internet_vs_enet.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
enet_source=${ENET_PINGPONG:-/work/shared/bench/enet_pingpong.c}
cmake --build "$build" --target internet_bench -j6 >/dev/null
cc -O2 "$enet_source" -o "$build/enet_pingpong" -lenet
echo "== ours"
"$build/bench/internet_bench" --benchmark_counters_tabular=true
echo "== ENet"
"$build/enet_pingpong" 10000
