#!/usr/bin/env bash
# Without a sound device the game goes on silently: nothing on standard
# error, neither from the game nor from the sound system as its drivers are
# tried, on the title screen (music) and in play (with the sound key).
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

radar_line() { [ "$(count_colour "$1" '#00FF00' 0 461 640 1)" == 640 ]; }
title_shown() { [ "$(count_colour "$1" '#000000' 0 0 640 480)" -lt 300000 ]; }

# A sound system whose only device is a card that is not there, whatever
# this machine has.
printf 'pcm.!default { type hw; card 9 }\nctl.!default { type hw; card 9 }\n' > "$WORK/nocard.conf"
export ALSA_CONFIG_PATH=$WORK/nocard.conf

silent_run() {  # name check keys -- game-options...
  local name=$1 check=$2 keys=$3
  shift 4
  start_game "$@"
  focus_game
  shot_until "$name" 15 "$check" || fail "$name: the game did not start"
  for key in $keys; do press "$key"; sleep 0.5; done
  stop_game
  wait_game 10
  expect_eq "$name: standard error" "" "$(cat "$WORK/stderr")"
}

silent_run title title_shown "" --
silent_run play radar_line "s s" -- -s -k
