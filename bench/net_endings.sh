#!/usr/bin/env bash
# How network games end on a spoiled network: many games of a server and two
# clients over 10 % loss, 10 % duplicates, 10 % reordering and 20 ms delay,
# a few at a time.  Counts the games in which a client's world differs from
# the server's on a frame both ran, and the copies that waited: those that
# gave a peer up ("has not answered"), and those that took more than five
# seconds to leave (the network shut down).
# Usage: bench/net_endings.sh [build directory] [games] [at once]
# (KEEP=1 keeps the games' directories and names where they are.)
set -euo pipefail
BUILD=$(realpath "${1:-build}")
GAMES=${2:-120}
AT_ONCE=${3:-6}
SRC=$(realpath "$(dirname "$0")/..")
set -- "$BUILD/corvane3" "$SRC"
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/net_lib.sh"
NET_TIMEOUT=400
SPOIL="--loss 10 --duplicate 10 --reorder 10 --delay 20"
ROOT=$WORK
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work in $ROOT" >&2

# One game; prints "differing gave_up late" for it.
one_game() {  # number
  WORK=$ROOT/game$1
  PORT=$(free_port)
  mkdir -p "$WORK"
  start_game_of 2 "$SPOIL --quit-at 60" "$SPOIL --quit-at 20" 1
  wait_copies
  local c differing=0 gave_up=0 late=0
  for c in server client1 client2; do
    grep -q "has not answered" "$WORK/$c/err" && gave_up=$((gave_up + 1))
    awk '/^left in/ && $3 > 5 { late = 1 } END { exit !late }' "$WORK/$c/out" && late=$((late + 1))
  done
  for c in client1 client2; do
    [ "$(differing_frames server "$c")" == 0 ] || differing=$((differing + 1))
  done
  echo "$differing $gave_up $late"
}

running=0
for ((g = 1; g <= GAMES; g++)); do
  one_game "$g" > "$ROOT/result$g" 2> "$ROOT/log$g" &
  running=$((running + 1))
  if [ "$running" -ge "$AT_ONCE" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

out_of_step=0 copies_gave_up=0 copies_late=0 games_waiting=0 missing=0
for ((g = 1; g <= GAMES; g++)); do
  if ! read -r d u l < "$ROOT/result$g"; then
    missing=$((missing + 1))
    continue
  fi
  [ "$d" -gt 0 ] && out_of_step=$((out_of_step + 1))
  copies_gave_up=$((copies_gave_up + u))
  copies_late=$((copies_late + l))
  [ "$u" -gt 0 ] || [ "$l" -gt 0 ] && games_waiting=$((games_waiting + 1))
done
echo "games $GAMES, out of step $out_of_step, with a wait $games_waiting" \
  "(copies that gave a peer up $copies_gave_up, copies over 5 s leaving $copies_late)," \
  "not finished $missing"
