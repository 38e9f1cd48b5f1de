#!/usr/bin/env bash
# A game recorded while keys are played, played back and recorded again,
# gives the same file; the playback ends by itself at the recorded quit.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT


start_game -s -k -hfirst.his
focus_game
shot_until start 15 radar_line || fail "the game did not start"
for key in x x x comma space space b period x space b comma; do press "$key"; done
sleep 1
for _ in 1 2 3 4 5 6; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "recording exit code" 0 "$RC"
size=$(stat -c %s "$WORK/first.his")
[ "$size" -ge 40 ] || fail "the recording holds too little: $size bytes"
# The quit control was recorded.
xxd -p -c4 "$WORK/first.his" | tail -n +2 | grep -q '^....0008$' || fail "no quit in the recording"

# No keys now: the game must play itself to the recorded quit and stop.
start_game -s -k -vfirst.his -hsecond.his
wait_game 90
expect_eq "playback exit code" 0 "$RC"
cmp "$WORK/first.his" "$WORK/second.his" || fail "the replayed game was recorded differently"
# A recording that cannot be written ends the game at its first write, with
# the file and the reason.
start_game -s -k -q -h/dev/full
wait_game 30
expect_eq "full disk exit code" 1 "$RC"
expect_eq "full disk report" "Error: Unable to write history output file /dev/full: No space left on device" \
  "$(cat "$WORK/messages/$(ls "$WORK/messages" | sort -n | tail -n1)")"
echo "history tests passed"
