#!/usr/bin/env bash
# Builds the game and starts it from the repository root, so data/ is found.
# Usage: ./play.sh [game options]   (./play.sh -H lists them)
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh build-essential cmake pkg-config liballegro4-dev
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=OFF >/dev/null
cmake --build build-play -j"$(nproc)" >/dev/null
exec ./build-play/corvane3 "$@"
