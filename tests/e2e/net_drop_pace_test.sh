#!/usr/bin/env bash
# The wait for a player who is then dropped is not made up afterwards: the
# copies that stay take up the game's pace at once, with no burst of frames
# run back to back, and still agree on every frame.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

WAIT_MS=4000
# A second at the game's pace holds 9 or 10 frames.  The margin covers a copy
# that was kept from running for a moment on a loaded machine; a wait made up
# afterwards runs about 36 (4 s of frames) in that second.
MOST=14

start_copy server "0\n\n" -m -S -R2 --paced --peer-wait $WAIT_MS --quit-at 150 --times times
wait_listening server
start_copy client1 "0\n" -m -C -A127.0.0.1:"$PORT" --paced --peer-wait $WAIT_MS --vanish-at 50
wait_connected client1
start_copy client2 "0\n" -m -C -A127.0.0.1:"$PORT" --paced --peer-wait $WAIT_MS --quit-at 150 \
  --times times
wait_connected client2
for _ in $(seq 900); do [ -s "$WORK/server/rc" ] && [ -s "$WORK/client2/rc" ] && break; sleep 0.1; done
expect_eq "the vanished client's code" 3 "$(cat "$WORK/client1/rc")"
expect_eq "the server's code" 0 "$(cat "$WORK/server/rc")"
expect_eq "the other client's code" 0 "$(cat "$WORK/client2/rc")"
expect_agree server client2
expect_agree server client1

# From the copy's own frame times: the longest gap is the wait, and the frames
# in the second after it are counted.
for copy in server client2; do
  read -r gap after < <(awk '
    NR > 1 && $2 - last > gap { gap = $2 - last; end = $2 }
    { last = $2; t[NR] = $2 }
    END { n = 0; for (i in t) if (t[i] >= end && t[i] < end + 1) n++; printf "%.2f %d\n", gap, n }
  ' "$WORK/$copy/times")
  awk -v g="$gap" -v w=$WAIT_MS 'BEGIN { exit !(g * 1000 >= w * 0.8) }' ||
    fail "$copy never waited for the vanished client (longest gap $gap s)"
  [ "$after" -le $MOST ] ||
    fail "$copy ran $after frames in the second after a wait of $gap s (at most $MOST)"
  echo "ok: $copy waited $gap s, then ran $after frames in the next second"
done
