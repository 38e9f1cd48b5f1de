#!/usr/bin/env bash
# How much of one core the game uses while it waits for the player: at the
# title, in each menu, at the joystick prompt and in play with no key
# pressed.  Runs the game under an X server of its own and reads the
# process's CPU time from /proc.  Usage: bench/idle_cpu.sh [game] [seconds]
# (BENCH_SHORT=1 measures 2 seconds a stage.)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
source "$SRC/tests/e2e/lib.sh" "${1:-$SRC/build/corvane3}" "$SRC"
stop_everything_at_exit
SECONDS_MEASURED=${2:-$([ -n "${BENCH_SHORT:-}" ] && echo 2 || echo 10)}
TICK=$(getconf CLK_TCK)

cpu_ticks() {  # stat file -> user + system time in clock ticks
  # The name in parentheses may hold blanks: count fields after it.
  sed 's/.*) //' "$1" | awk '{ print $12 + $13 }'
}

measure() {  # stage args...
  local stage=$1 before after
  shift
  start_game "$@"
  focus_game
  sleep 2  # start-up and the first frames are not waiting
  local game=$GAME_PID
  [ -r "/proc/$game/stat" ] || fail "$stage: the game is not running"
  # The whole process, and its main thread (the game's own loops and drawing).
  local main_before main_after
  before=$(cpu_ticks "/proc/$game/stat")
  main_before=$(cpu_ticks "/proc/$game/task/$game/stat")
  sleep "$SECONDS_MEASURED"
  after=$(cpu_ticks "/proc/$game/stat")
  main_after=$(cpu_ticks "/proc/$game/task/$game/stat")
  "$(dirname "$GAME")/close_window" "$WINDOW"
  wait_game 10
  [ "$RC" == 0 ] || { stop_game; fail "$stage: closing the window did not end the game"; }
  awk -v s="$stage" -v a="$*" -v d=$(( after - before )) -v m=$(( main_after - main_before )) \
    -v t="$TICK" -v n="$SECONDS_MEASURED" \
    'BEGIN { printf "%-16s %-12s %5.1f %% of one core (main thread %.1f %%)\n", s, a,
             100 * d / t / n, 100 * m / t / n }'
}

start_xvfb
measure "title" -q
measure "mode menu" -q -k
measure "input menu" -q -s
measure "joystick prompt" -q -s -j
measure "play" -q -s -k
measure "play, computer" -q -c -k
