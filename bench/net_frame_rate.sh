#!/usr/bin/env bash
# Frames per second of network games at the game's own pace, against a
# single-player game: eight copies on loopback, three copies with 100 ms of
# delay, three with 5 % loss, and three with 5 % loss that resend after
# 100 ms instead of 500.  Each copy plays one round (its player quits
# at frame 280; with BENCH_SHORT=1 at frame 40).  A case that cannot be
# played to its end fails the run.
# Usage: bench/net_frame_rate.sh [build directory]
set -euo pipefail
SRC=$(realpath "$(dirname "$0")/..")
BUILD=$(realpath "${1:-$SRC/build}")
# The network tests' helpers run the copies; they want the game binary first.
set -- "$BUILD/corvane3" "$SRC"
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/net_lib.sh"
stop_everything_at_exit
NET_TIMEOUT=600
PACE="--paced --quit-at $([ -n "${BENCH_SHORT:-}" ] && echo 40 || echo 280)"

# The reliable layer's lines ("[conns]" section) of a case, when it has any.
eval "shared_$(declare -f net_config)"
net_config() {
  shared_net_config "$1"
  [ -z "${CONNS:-}" ] || printf '[conns]\n%s\n' "$CONNS" >> "$1/transport.cfg"
}

fps_of() {  # copy
  local fps
  fps=$(sed -n 's/.* fps \([0-9.]*\)$/\1/p' "$WORK/$1/out")
  [ -n "$fps" ] || fail "$1 gave no frame rate: $(tail -n 3 "$WORK/$1/err" | tr '\n' ' ')"
  echo "$fps"
}

single_player() {
  mkdir -p "$WORK/single"
  # shellcheck disable=SC2086
  (cd "$WORK/single" && timeout -k 5 "$NET_TIMEOUT" "$NET_GAME" -s $PACE >out 2>err) ||
    fail "the single-player game failed: $(tail -n 3 "$WORK/single/err" | tr '\n' ' ')"
  echo "single player: $(fps_of single)"
}

run_case() {  # name clients spoiling-options [driver answer]
  stop_own_processes_at_exit
  WORK=$WORK/$1
  mkdir -p "$WORK"
  hold_port PORT
  start_game_of "$2" "$3 $PACE" "$3 $PACE" "${4:-0}"
  wait_copies
  local all="" c
  for c in server $(for ((i = 1; i <= $2; i++)); do echo "client$i"; done); do
    all+="$(fps_of "$c") "
  done
  echo "$1: $all"
}

# The cases side by side; each one's report in turn.  Only the cases' own
# jobs are waited for: the port that net_lib.sh holds never ends.
cases=(single eight_copies delay_100ms loss_5 loss_5_resend_100)
pids=()
single_player >"$WORK/single.log" 2>&1 & pids+=($!)
run_case eight_copies 7 "" >"$WORK/eight_copies.log" 2>&1 & pids+=($!)
run_case delay_100ms 2 "--delay 100" 1 >"$WORK/delay_100ms.log" 2>&1 & pids+=($!)
run_case loss_5 2 "--loss 5" 1 >"$WORK/loss_5.log" 2>&1 & pids+=($!)
(CONNS="conn_resend_rate = 100" run_case loss_5_resend_100 2 "--loss 5" 1) \
  >"$WORK/loss_5_resend_100.log" 2>&1 & pids+=($!)
failed=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${cases[$i]}")
  cat "$WORK/${cases[$i]}.log"
done
[ ${#failed[@]} == 0 ] || fail "cases not played to their end: ${failed[*]}"
