#!/usr/bin/env bash
# Builds the game and starts it from the repository root, so data/ is found.
# Usage: ./play.sh [game options]   (./play.sh -H lists them)
# With an up-to-date build it starts the game at once; what it has to do
# first (install, configure, build) it says on standard error.
set -euo pipefail
cd "$(dirname "$0")"
build=build-play
game=$build/corvane3
sources=(CMakeLists.txt base world transport presentation netplay flow tools)

bash tools/install-deps.sh build-essential cmake pkg-config liballegro4-dev

# Nothing newer than the game (a changed, added or removed file changes its
# folder's time too): nothing to build.
up_to_date() {
  [ -x "$game" ] && [ -f "$build/CMakeCache.txt" ] &&
    [ -z "$(find "${sources[@]}" -newer "$game" -print -quit 2>/dev/null)" ]
}

if ! up_to_date; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "Configuring the build in $build/ (the first build takes a minute or two)..." >&2
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=OFF >/dev/null
  fi
  echo "Building the game..." >&2
  cmake --build "$build" -j"$(nproc)" >&2
  # The build may leave the game as it was when nothing it uses changed.
  touch "$game"
fi
exec "./$game" "$@"
