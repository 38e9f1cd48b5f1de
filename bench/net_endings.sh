#!/usr/bin/env bash
# How network games end on a spoiled network: many games of a server and two
# clients over 10 % loss, 10 % duplicates, 10 % reordering and 20 ms delay,
# a few at a time.  Counts the games in which a client's world differs from
# the server's on a frame both ran, and the copies that waited: those that
# gave a peer up ("has not answered"), and those that took more than five
# seconds to leave (the network shut down).  A game that could not be played
# to its end (a copy failed or hung) fails the run.
# Usage: bench/net_endings.sh [build directory] [games] [at once]
# (BENCH_SHORT=1 plays two games; KEEP=1 keeps the games' directories.)
set -euo pipefail
SRC=$(realpath "$(dirname "$0")/..")
BUILD=$(realpath "${1:-$SRC/build}")
if [ -n "${BENCH_SHORT:-}" ]; then GAMES=${2:-2} AT_ONCE=${3:-2}; else GAMES=${2:-120} AT_ONCE=${3:-6}; fi
set -- "$BUILD/corvane3" "$SRC"
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/net_lib.sh"
stop_everything_at_exit
NET_TIMEOUT=400
SPOIL="--loss 10 --duplicate 10 --reorder 10 --delay 20"
ROOT=$WORK
if [ -n "${KEEP:-}" ]; then
  trap 'kill $(descendants $$) 2>/dev/null || true; release_ports' EXIT
  echo "work in $ROOT" >&2
fi

# One game; prints "differing gave_up late" for it.
one_game() {  # number
  stop_own_processes_at_exit
  WORK=$ROOT/game$1
  mkdir -p "$WORK"
  hold_port PORT
  start_game_of 2 "$SPOIL --quit-at 60" "$SPOIL --quit-at 20" 1
  wait_copies
  local c differing=0 gave_up=0 late=0
  for c in server client1 client2; do
    grep -q "has not answered" "$WORK/$c/err" && gave_up=$((gave_up + 1))
    awk '/^left in/ && $3 > 5 { late = 1 } END { exit !late }' "$WORK/$c/out" && late=$((late + 1))
  done
  for c in client1 client2; do
    [ "$(frames_of "$c")" -gt 0 ] || fail "$c ran no frame"
    [ "$(differing_frames server "$c")" == 0 ] || differing=$((differing + 1))
  done
  echo "$differing $gave_up $late"
}

# The games, a few at a time.  Only the games' own jobs are waited for: the
# port that net_lib.sh holds is a job of this shell too, and never ends.
declare -A running=()
reap_games() {
  local pid
  for pid in "${!running[@]}"; do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; unset "running[$pid]"; }
  done
}
for ((g = 1; g <= GAMES; g++)); do
  while [ "${#running[@]}" -ge "$AT_ONCE" ]; do sleep 0.2; reap_games; done
  one_game "$g" > "$ROOT/result$g" 2> "$ROOT/log$g" &
  running[$!]=$g
done
for pid in "${!running[@]}"; do wait "$pid" || true; done

out_of_step=0 copies_gave_up=0 copies_late=0 games_waiting=0 missing=0
for ((g = 1; g <= GAMES; g++)); do
  if ! read -r d u l < "$ROOT/result$g"; then
    missing=$((missing + 1))
    echo "game $g was not finished: $(tail -n 5 "$ROOT/log$g" | tr '\n' ' ')" >&2
    continue
  fi
  [ "$d" -gt 0 ] && out_of_step=$((out_of_step + 1))
  copies_gave_up=$((copies_gave_up + u))
  copies_late=$((copies_late + l))
  { [ "$u" -gt 0 ] || [ "$l" -gt 0 ]; } && games_waiting=$((games_waiting + 1))
done
echo "games $GAMES, out of step $out_of_step, with a wait $games_waiting" \
  "(copies that gave a peer up $copies_gave_up, copies over 5 s leaving $copies_late)," \
  "not finished $missing"
[ "$missing" == 0 ] || fail "$missing of $GAMES games were not finished"
