#!/usr/bin/env bash
# Against the computer with the player parked: the computer plane whose zone
# holds the player's base takes off, shows in the air on the radar and moves,
# and the player's targets fire back: each computer plane they bring down
# scores 50 for the player.  The two others stay parked until the player
# enters their zones: a recorded flight first west, then east over the enemy
# base, brings all three into the air.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

MAGENTA='#FF00FF' CYAN='#00FFFF'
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
stop_game
wait_game 5

# A history file: little-endian 16-bit words, the seed (4660) and the live
# marker, then (frame, controls) at each change of the controls: throttle 1,
# pull up 4, push down 8, flip 16.  Up and loop back west into the western
# plane's zone, and crash; then up again and east, high over the targets,
# into the eastern plane's zone.
le16() { printf "\\$(printf %03o $(( $1 & 255 )))\\$(printf %03o $(( ($1 >> 8) & 255 )))"; }
for v in 4660 65535  0 1 4 0 12 4 20 16 21 0  99 1 103 0 111 4 114 0 128 8 131 0; do
  le16 "$v"
done >"$WORK/three.his"
# Three planes in the air at once: airborne dots in three places on the radar.
three_up() {
  [ "$(airborne_on_radar "$1" "$MAGENTA" | awk '{ print $1 }' | sort -nu |
       awk 'NR == 1 || $1 > last + 3 { n++ } { last = $1 } END { print n + 0 }')" -ge 3 ]
}
start_game -c -k -vthree.his
focus_game
shot_until three 45 three_up || fail "never three computer planes in the air: $(airborne_on_radar three "$MAGENTA" | tr '\n' ' ')"
echo "computer game tests passed"
