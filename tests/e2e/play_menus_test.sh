#!/usr/bin/env bash
# The title screen and the menus, as a player meets them without options.
source "$(dirname "$0")/lib.sh"
start_own_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

WHITE='#FFFFFF' CYAN='#00FFFF'

# Each text box "x y characters" of the picture must hold some of the colour,
# and no pixel of that colour may lie outside the boxes.
expect_texts() {  # image colour boxes...
  local image=$1 colour=$2 inside=0 box n
  shift 2
  for box in "$@"; do
    set -- $box
    n=$(count_colour "$image" "$colour" "$1" "$2" $(( 8 * $3 )) 8)
    [ "$n" -gt 0 ] || fail "$image: no text at ($1, $2)"
    inside=$(( inside + n ))
  done
  expect_eq "$image: $colour only in its texts" "$inside" "$(count_colour "$image" "$colour" 0 0 640 480)"
}

# The title with logical positions doubled: (104, 64), (96, 88), (128, 88).
TITLE=("208 128 13" "256 176 12")
TITLE_CYAN=("192 176 3")

start_game
focus_game
sleep 1
press Left   # no character: the title stays
sleep 0.5
screenshot title
[ "$(count_colour title "$CYAN" 0 0 640 480)" -gt 1000 ] || fail "no title picture"
press q      # any key with a character leaves it, and is used up
sleep 0.5
screenshot mode
expect_texts mode "$WHITE" "${TITLE[@]}" "0 320 22" "0 336 39" "0 352 36"
expect_texts mode "$CYAN" "${TITLE_CYAN[@]}"
cmp -s "$WORK/title.png" "$WORK/mode.png" && fail "the title screen looked like the mode menu"

press n      # the novice mode has no key; 1 belongs to the next menu
press 1
sleep 0.5
screenshot mode_again
cmp -s "$WORK/mode.png" "$WORK/mode_again.png" || fail "the mode menu answered a key not its own"

press c
sleep 0.5
screenshot input
expect_texts input "$WHITE" "${TITLE[@]}" "0 320 35" "0 336 39" "0 352 26" "0 368 30"
expect_texts input "$CYAN" "${TITLE_CYAN[@]}"

press s
press 5
sleep 0.5
screenshot input_again
cmp -s "$WORK/input.png" "$WORK/input_again.png" || fail "the input menu answered a key not its own"

press 4      # non-IBM keyboard only: the game against the computer starts
sleep 1.5
screenshot game
expect_eq "radar line of the game" 640 "$(count_colour game '#00FF00' 0 461 640 1)"

# Esc quits only in character mode: key 4 chose it.
press Escape
wait_game 15
expect_eq "exit code after Esc" 0 "$RC"
echo "menu tests passed"
