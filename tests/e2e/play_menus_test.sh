#!/usr/bin/env bash
# The title screen and the menus, as a player meets them without options.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

WHITE='#FFFFFF' CYAN='#00FFFF'

# Each text box "x y characters" of the picture holds some of the colour,
# and no pixel of that colour lies outside the boxes.
texts_at() {  # image colour boxes...
  local image=$1 colour=$2 inside=0 box n
  shift 2
  for box in "$@"; do
    set -- $box
    n=$(count_colour "$image" "$colour" "$1" "$2" $(( 8 * $3 )) 8)
    [ "$n" -gt 0 ] || { echo "$image: no text at ($1, $2)" >&2; return 1; }
    inside=$(( inside + n ))
  done
  n=$(count_colour "$image" "$colour" 0 0 640 480)
  [ "$inside" == "$n" ] || { echo "$image: $colour outside its texts" >&2; return 1; }
}

# The title with the logical positions doubled: (104, 64), (96, 88), (128, 88);
# the menu lines at (0, 160), (0, 168), ...
title_and() {  # image boxes...
  local image=$1
  shift
  texts_at "$image" "$WHITE" "208 128 13" "256 176 12" "$@" && texts_at "$image" "$CYAN" "192 176 3"
}
MODE_MENU=("0 320 22" "0 336 39" "0 352 36")
INPUT_MENU=("0 320 35" "0 336 39" "0 352 26" "0 368 30")
PROMPT=("0 320 45")

title_picture() { [ "$(count_colour "$1" "$CYAN" 0 0 640 480)" -gt 1000 ]; }

# Same picture as before: the key was not taken.
expect_unchanged() {  # before after what
  shot_settled "$2"
  cmp -s "$WORK/$1.png" "$WORK/$2.png" || fail "$3"
}

start_game
focus_game
shot_until title 15 title_picture || fail "no title picture"
shot_settled title
press Left   # no character: the title stays
expect_unchanged title title_again "the title ended on a key without a character"
press q      # any key with a character ends it, and is used up
shot_until mode 10 title_and "${MODE_MENU[@]}" || title_and mode "${MODE_MENU[@]}" || fail "no mode menu"
shot_settled mode

press n      # the novice mode has no key; 1 belongs to the next menu
press 1
expect_unchanged mode mode_again "the mode menu answered a key not its own"

press c
shot_until input 10 title_and "${INPUT_MENU[@]}" || title_and input "${INPUT_MENU[@]}" || fail "no input menu"
shot_settled input
press s
press 5
expect_unchanged input input_again "the input menu answered a key not its own"

press 2      # joystick with the character keyboard: the joystick prompt comes
shot_until prompt 10 title_and "${PROMPT[@]}" || title_and prompt "${PROMPT[@]}" || fail "no joystick prompt"
shot_settled prompt
press Right
expect_unchanged prompt prompt_again "the prompt ended on a key without a character"

press j      # the game against the computer starts
shot_until game 15 radar_line || fail "the game did not start"

# Esc quits only in character mode: key 2 chose it.
press Escape
wait_game 15
expect_eq "exit code after Esc" 0 "$RC"
echo "menu tests passed"
