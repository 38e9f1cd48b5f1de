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

play_with_a_vanishing_client "--paced --peer-wait $WAIT_MS" "--quit-at 150 --times times" \
  "--quit-at 150 --times times" 90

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
