#!/usr/bin/env bash
# Against the computer with the player parked: the computer plane whose zone
# holds the player's base takes off, shows in the air on the radar and moves,
# and the player's targets fire back: each computer plane they bring down
# scores 50 for the player.  (The two others stay parked until the player
# enters their zones.)
source "$(dirname "$0")/lib.sh"
start_own_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

MAGENTA='#FF00FF' CYAN='#00FFFF'
radar_line() { [ "$(count_colour "$1" '#00FF00' 0 461 640 1)" == 640 ]; }
in_the_air() { [ -n "$(airborne_on_radar "$1" "$MAGENTA")" ]; }
# The score, drawn at (32, 472), no longer "0": anything beyond its first digit.
scored() { [ "$(count_colour "$1" "$CYAN" 40 472 40 8)" -gt 0 ]; }

start_game -c -k
focus_game
shot_until start 15 radar_line || fail "the game did not start"
expect_eq "computer planes airborne at the start" "" "$(airborne_on_radar start "$MAGENTA")"
expect_eq "score at the start" 0 "$(count_colour start "$CYAN" 40 472 40 8)"

shot_until flying 15 in_the_air || fail "no computer plane took off"
sleep 1
screenshot later
first=$(airborne_on_radar flying "$MAGENTA")
second=$(airborne_on_radar later "$MAGENTA")
[ -n "$second" ] || fail "the computer plane left the air at once"
[ "$first" != "$second" ] || fail "the computer plane stands still in the air: $first"

# Brought down by the targets' fire: 50 (or 125 once a bird was shot too).
shot_until score 20 scored || fail "the targets never brought a computer plane down"
# The score's digits are now wider than a single "0".
[ "$(columns_with score "$CYAN" 32 472 48 8 | wc -l)" -ge 10 ] || fail "the score shows no number of points"
wait_game 1
expect_eq "still playing" "" "$RC"
echo "computer game tests passed"
