#!/usr/bin/env bash
# Frames per second of network games at the game's own pace, against a
# single-player game: eight copies on loopback, three copies with 100 ms of
# delay, three with 5 % loss, and three with 5 % loss that resend after
# 100 ms instead of 500.  Each copy plays one round (its player quits
# at frame 280).  Usage: bench/net_frame_rate.sh [build directory]
set -euo pipefail
BUILD=$(realpath "${1:-build}")
SRC=$(realpath "$(dirname "$0")/..")
# The network tests' helpers run the copies; they want the game binary first.
set -- "$BUILD/corvane3" "$SRC"
source "$SRC/tests/e2e/lib.sh"
source "$SRC/tests/e2e/net_lib.sh"
NET_TIMEOUT=600
PACE="--paced --quit-at 280"

# The reliable layer's lines ("[conns]" section) of a case, when it has any.
eval "shared_$(declare -f net_config)"
net_config() {
  shared_net_config "$1"
  [ -z "${CONNS:-}" ] || printf '[conns]\n%s\n' "$CONNS" >> "$1/transport.cfg"
}

fps_of() { sed -n 's/.* fps \([0-9.]*\)$/\1/p' "$WORK/$1/out"; }

run_case() {  # name clients spoiling-options [driver answer]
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

(mkdir -p "$WORK/single" && cd "$WORK/single" && "$NET_GAME" -s $PACE > out && echo "single player: $(fps_of single)") &
run_case eight_copies 7 "" &
run_case delay_100ms 2 "--delay 100" 1 &
run_case loss_5 2 "--loss 5" 1 &
(CONNS="conn_resend_rate = 100" run_case loss_5_resend_100 2 "--loss 5" 1) &
wait
