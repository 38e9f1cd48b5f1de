#!/usr/bin/env bash
# A single-player flight: the display at its pixels, then take-off, climb,
# fire and bomb, each seen in the picture.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

GREEN='#00FF00' BROWN='#713800' CYAN='#00FFFF' MAGENTA='#FF00FF' WHITE='#FFFFFF' BLACK='#000000'
# At 640x480: r = (640 - 16) / 2 = 312, g = 6000 / 640 + 1 = 10, 300 radar columns;
# pixel row y is bitmap row 479 - y.
R=312

used_ammo_and_bomb() {
  [ "$(count_colour "$1" "$WHITE" $(( R - 10 )) 470 1 10)" -lt 10 ] &&
    [ "$(count_colour "$1" "$MAGENTA" $(( R - 15 )) 470 1 10)" == 8 ]
}
view_risen() { [ "$(count_colour "$1" "$GREEN" 0 79 640 1)" -lt 320 ]; }

start_game -s -k
focus_game
shot_until first 15 radar_line || fail "the game did not start"
sleep 0.5
screenshot first

# The line along row 18 over the whole width, the strip's end marks on rows 0..15.
expect_eq "radar line" 640 "$(count_colour first "$GREEN" 0 461 640 1)"
expect_eq "left end mark" 16 "$(count_colour first "$BROWN" $R 464 1 16)"
expect_eq "right end mark" 16 "$(count_colour first "$BROWN" $(( R + 300 )) 464 1 16)"
[ "$(count_colour first "$GREEN" $R 464 300 16)" -gt 100 ] || fail "no ground profile in the strip"
# Lives, fuel, bombs and ammunition full: rows 0..9 at r-25, r-20, r-15, r-10.
expect_eq "lives bar" 10 "$(count_colour first "$CYAN" $(( R - 25 )) 470 1 10)"
expect_eq "fuel gauge" 10 "$(count_colour first "$CYAN" $(( R - 20 )) 470 1 10)"
expect_eq "bomb gauge" 10 "$(count_colour first "$MAGENTA" $(( R - 15 )) 470 1 10)"
expect_eq "ammunition gauge" 10 "$(count_colour first "$WHITE" $(( R - 10 )) 470 1 10)"
expect_eq "above the gauges" 16 "$(count_colour first "$BLACK" $(( R - 25 )) 469 16 1)"
# The score "0" and its blanks at (W / 20, H - 8), in the player's colour.
[ "$(count_colour first "$CYAN" 32 472 8 8)" -gt 5 ] || fail "no score"
expect_eq "score blanks" 0 "$(count_colour first "$CYAN" 40 472 40 8)"
# The ceiling with the view on the ground: row 79, green on odd columns.
expect_eq "ceiling" 320 "$(count_colour first "$GREEN" 0 79 640 1)"
expect_eq "ceiling dots" 1 "$(count_colour first "$GREEN" 1 79 1 1)"
# The ground line: some white in every column of the view.
expect_eq "ground line columns" 640 "$(columns_with first "$WHITE" 0 80 640 380 | wc -l)"
# The player's plane parked at home: (1270 - 1118) x 2 = 304.
[ "$(count_colour first "$CYAN" 304 200 32 260)" -gt 20 ] || fail "no plane at home"

# Throttle up and pull up: the plane takes off and climbs, the view follows.
for _ in 1 2 3 4; do press x; done
for _ in 1 2; do press comma; done
shot_until climbing 10 view_risen || fail "the view did not rise with the plane"
changed=$(compare -metric AE "$WORK/first.png" "$WORK/climbing.png" null: 2>&1 || true)
[ "$changed" -gt 1000 ] || fail "the picture hardly changed in flight: $changed pixels"

# Fire: the ammunition gauge loses a row; a bomb: the bomb gauge shows 4 of 5.
press space 0.5
press b
shot_until armed 5 used_ammo_and_bomb || true
[ "$(count_colour armed "$WHITE" $(( R - 10 )) 470 1 10)" -lt 10 ] || fail "firing used no ammunition"
expect_eq "bomb gauge after a bomb" 8 "$(count_colour armed "$MAGENTA" $(( R - 15 )) 470 1 10)"

# A falling plane ignores the quit key; once it flies or stands again it
# takes it and the run ends.
for _ in 1 2 3 4 5 6; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "exit code after Esc" 0 "$RC"
echo "flight tests passed"
