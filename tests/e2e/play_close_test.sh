#!/usr/bin/env bash
# The window's close button ends the game with exit code 0 wherever it
# waits: at the title, in each menu, at the joystick prompt and in play,
# where the recording keeps every record made.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT
CLOSE=$(dirname "$GAME")/close_window
[ -x "$CLOSE" ] || fail "no close_window beside $GAME"

# Some text of a menu or prompt in white at its logical row (y 320 on screen).
menu_shown() { [ "$(count_colour "$1" '#FFFFFF' 0 320 640 8)" -gt 50 ]; }
title_shown() { [ "$(count_colour "$1" '#000000' 0 0 640 480)" -lt 300000 ]; }

close_and_expect_exit() {  # stage
  "$CLOSE" "$WINDOW" || fail "$1: could not send the close message"
  wait_game 15
  expect_eq "$1: exit code after closing the window" 0 "$RC"
  grep -q "Error" "$WORK/stderr" && fail "$1: $(cat "$WORK/stderr")"
  [ -z "$(ls "$WORK/messages")" ] || fail "$1: a message was shown: $(cat "$WORK/messages"/*)"
}

close_at() {  # stage check game-options...
  local stage=$1 check=$2
  shift 2
  start_game "$@"
  focus_game
  shot_until "$stage" 15 "$check" || fail "$stage: never shown"
  close_and_expect_exit "$stage"
}

close_at title title_shown -q
close_at "mode menu" menu_shown -q -k
close_at "input menu" menu_shown -q -s
close_at "joystick prompt" menu_shown -q -s -j
close_at "role menu" menu_shown -q -m -k

# In play, with a recording: each throttle key is a record as it acts and
# another as it ends, and closing loses none of them.
start_game -q -s -k -hclosed.his
focus_game
shot_until play 15 radar_line || fail "play: the game did not start"
press x
press x
sleep 0.5
close_and_expect_exit play
size=$(stat -c %s "$WORK/closed.his")
(( (size - 4) % 4 == 0 )) || fail "play: a recording of $size bytes holds a part of a record"
(( size >= 4 + 4 * 4 )) || fail "play: a recording of $size bytes lost records"
echo "close tests passed"
