#!/usr/bin/env bash
# Checks that the C++ files are formatted, then builds and runs every test:
# a normal build (its tests, then every bench script in a short run), then
# one with AddressSanitizer and UndefinedBehaviorSanitizer (with clang, so
# the fuzz targets are real libFuzzer programs that also get a short run).  Every stage runs even when
# one before it failed; the end names what failed, and the exit code is
# non-zero then.
set -uo pipefail
cd "$(dirname "$0")"
# The sanitizers' runtime that goes with the release's clang: a package of
# its own from Debian 12 on (in older releases clang's packages hold it); the
# package is named too while apt knows no packages yet.
sanitizer_runtime() {
  if apt-cache show libclang-rt-dev >/dev/null 2>&1 || ! apt-cache show clang >/dev/null 2>&1; then
    echo libclang-rt-dev
  fi
}
bash tools/install-deps.sh build-essential cmake pkg-config clang clang-format $(sanitizer_runtime) \
  liballegro4-dev libx11-dev libgtest-dev googletest libbenchmark-dev \
  xvfb xdotool x11-apps x11-utils imagemagick sox freepats iproute2 nftables || exit 1
jobs=${JOBS:-$(nproc)}  # builds and ctest at once; JOBS sets it
FAILED=()

# Runs one stage; a failure is noted with what the stage names as failed.
stage() {  # name command...
  local name=$1
  shift
  echo "== $name"
  "$@" || FAILED+=("$name${STAGE_DETAIL:+: $STAGE_DETAIL}")
  STAGE_DETAIL=
}
STAGE_DETAIL=

# Every C++ file as .clang-format has it; the ones that are not are named.
formatted() {
  local files bad
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
  else
    files=$(find base world transport presentation netplay flow tests fuzz bench tools \
      -name '*.cpp' -o -name '*.h')
  fi
  bad=$(printf '%s\n' $files | xargs -P "$jobs" -I{} \
    sh -c 'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
  [ -z "$bad" ] && return 0
  echo "not formatted (clang-format -i FILE mends it):"
  printf '   %s\n' $bad
  STAGE_DETAIL=$(echo $bad)
  return 1
}

build() {  # dir cmake-options...
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

ctest_in() {  # build dir
  (cd "$1" && ctest --output-on-failure -j"$jobs") && return 0
  STAGE_DETAIL=$(sed 's/^[0-9]*://' "$1/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')
  return 1
}

# Every unit-test program once more in one process, in shuffled order; the
# seed is fixed (SHUFFLE_SEED changes it) and printed, so an order can be repeated.
SHUFFLE_SEED=${SHUFFLE_SEED:-13}
shuffled_unit_tests() {  # build dir
  local program failed=()
  for program in $(find "$1" -type f -perm -u+x -name '*_tests' | sort); do
    echo "== $program shuffled, --gtest_random_seed=$SHUFFLE_SEED"
    "$program" --gtest_shuffle --gtest_random_seed="$SHUFFLE_SEED" --gtest_brief=1 ||
      failed+=("$(basename "$program")")
  done
  STAGE_DETAIL=${failed[*]:-}
  [ ${#failed[@]} == 0 ]
}

# The fuzz targets four at a time, each for FUZZ_SECONDS; their reports in order.
fuzzing() {
  local fuzzer name failed=() out
  out=$(mktemp -d)
  for fuzzer in build-asan/fuzz/*_fuzz; do
    name=$(basename "$fuzzer")
    while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done
    (work=$(mktemp -d)
     cp fuzz/corpus/"$name"/* "$work"/
     # A target's own libFuzzer flags, one line (such as a longer input limit).
     flags=()
     if [[ -f fuzz/"$name".flags ]]; then read -ra flags < fuzz/"$name".flags; fi
     "$fuzzer" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 "${flags[@]}" "$work" \
       >"$out/$name.log" 2>&1
     echo $? >"$out/$name.rc"
     rm -rf "$work") &
  done
  wait
  for fuzzer in build-asan/fuzz/*_fuzz; do
    name=$(basename "$fuzzer")
    echo "-- $name"
    tail -n 2 "$out/$name.log"
    [ "$(cat "$out/$name.rc")" == 0 ] || failed+=("$name")
  done
  rm -rf "$out"
  STAGE_DETAIL=${failed[*]:-}
  [ ${#failed[@]} == 0 ]
}

# Every bench script once in its short form (BENCH_SHORT=1: a game or two, a
# few seconds a stage), on the normal build, so that none stops doing its
# work unseen; each is bounded in time.
bench_scripts() {
  local script rc failed=()
  for script in bench/*.sh; do
    echo "-- $script"
    rc=0
    BENCH_SHORT=1 timeout -k 10 "${BENCH_SECONDS:-300}" bash "$script" </dev/null || rc=$?
    case $rc in
      0) ;;
      124 | 137) failed+=("$(basename "$script") (timed out)") ;;
      *) failed+=("$(basename "$script")") ;;
    esac
  done
  STAGE_DETAIL=${failed[*]:-}
  [ ${#failed[@]} == 0 ]
}

stage "formatting" formatted
stage "build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "tests" ctest_in build
stage "tests shuffled" shuffled_unit_tests build
stage "bench scripts" bench_scripts
# Its tests include a network game against the normal build's copies: the two
# compilers' worlds must agree, as on players' different systems.
CXX=clang++ stage "sanitizer build" build build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF -DCORVANE_OTHER_NET_GAME="$PWD/build/net_game"
stage "tests under sanitizers" ctest_in build-asan
stage "tests under sanitizers shuffled" shuffled_unit_tests build-asan
stage "fuzzing" fuzzing

if [ ${#FAILED[@]} -gt 0 ]; then
  echo "== failed:"
  printf '   %s\n' "${FAILED[@]}"
  exit 1
fi
echo "== all tests passed"
