#!/usr/bin/env bash
# A recorded bombing run in a single-player game: the plane climbs east over
# the enemy's nearest target (a kind-3 one at column 1550), drops its five
# bombs, and the target falls: its radar dot goes out and the score becomes
# 100.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

CYAN='#00FFFF' MAGENTA='#FF00FF'
# The target's dot: column r + (1550 + 8) / 10 of the radar strip.
DOT_X=$(( 312 + (1550 + 8) / 10 ))
dot_gone() { [ "$(count_colour "$1" "$MAGENTA" "$DOT_X" 464 1 16)" == 0 ]; }
scored() { [ "$(count_colour "$1" "$CYAN" 40 472 40 8)" -gt 0 ]; }

# Seed 4660 and the live marker, then (frame, controls): throttle 1, pull up
# 4, push down 8, bomb 256.
le16() { printf "\\$(printf %03o $(( $1 & 255 )))\\$(printf %03o $(( ($1 >> 8) & 255 )))"; }
for v in 4660 65535  0 1 4 0 12 4 15 0 26 8 29 0 \
         34 256 35 0 38 256 39 0 42 256 43 0 46 256 47 0 50 256 51 0; do
  le16 "$v"
done >"$WORK/bombing.his"

start_game -s -k -vbombing.his
focus_game
shot_until start 15 radar_line || fail "the game did not start"
[ "$(count_colour start "$MAGENTA" "$DOT_X" 464 1 16)" -gt 0 ] || fail "no dot for the target on the radar"
shot_until fallen 20 dot_gone || fail "the target never fell"
shot_until score 5 scored || fail "no points for the target"
# "100": three digits, the player's colour, nothing beyond them.
[ "$(columns_with score "$CYAN" 32 472 24 8 | wc -l)" -ge 12 ] || fail "the score is not three digits wide"
expect_eq "beyond the score" 0 "$(count_colour score "$CYAN" 56 472 24 8)"
echo "bombing tests passed"
