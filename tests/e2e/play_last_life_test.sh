#!/usr/bin/env bash
# A single-player plane flown into the ground until its lives are used up:
# "THE END" shows in the middle, in team 2's colour, and after the lost round
# a new one starts with every life back.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

CYAN='#00FFFF' MAGENTA='#FF00FF'
# At 640x480 the text starts at (W/2 - 28, H/2 - 4): 7 letters of 8 pixels.
the_end() { [ "$(count_colour "$1" "$MAGENTA" 292 236 56 8)" -gt 20 ]; }
lives_rows() { count_colour "$1" "$CYAN" 287 470 1 10; }
full_lives() { [ "$(lives_rows "$1")" == 10 ] && ! the_end "$1"; }

start_game -s -k
focus_game
shot_until start 15 radar_line || fail "the game did not start"
expect_eq "lives at the start" 10 "$(lives_rows start)"
expect_eq "THE END at the start" 0 "$(count_colour start "$MAGENTA" 292 236 56 8)"

seen= lives_seen=
for dive in $(seq 9); do
  for _ in 1 2 3 4; do press x 0.1; done
  sleep 1.5
  for _ in 1 2 3 4 5 6; do press slash 0.1; done
  if shot_until end 4 the_end; then seen=$dive; break; fi
  lives_seen="$lives_seen $(lives_rows end)"
done
[ -n "$seen" ] || fail "no THE END after $dive dives; lives rows $(lives_rows end)"
# Lives were lost on the way: the gauge went down before the end.
echo "$lives_seen" | tr ' ' '\n' | grep -qE '^[0-8]$' || fail "THE END without losing lives first: rows$lives_seen"
# The letters sit inside their box: nothing of the colour just around it.
expect_eq "THE END above its box" 0 "$(count_colour end "$MAGENTA" 284 226 72 9)"
expect_eq "THE END below its box" 0 "$(count_colour end "$MAGENTA" 284 245 72 9)"

# The lost round gives way to a new one, all lives back, no text.
shot_until next 10 full_lives || fail "no new round after the lost one"
expect_eq "THE END in the new round" 0 "$(count_colour next "$MAGENTA" 292 236 56 8)"
wait_game 1
expect_eq "still playing" "" "$RC"
echo "last life tests passed (lives rows after each dive:$lives_seen)"
