#!/usr/bin/env bash
# The quit key of each keyboard mode: the plane is given up on the ground and
# the run ends 20 frames (about 2.2 s) later with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

now() { date +%s.%N; }
the_end() { [ "$(count_colour "$1" '#FF00FF' 292 236 56 8)" -gt 20 ]; }
# Seconds since a time, in tenths.
tenths_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%d", (b - a) * 10 }'; }

quit_with() {  # mode-name quit-key other-key game-options...
  local name=$1 quit=$2 other=$3 start
  shift 3
  start_game "$@"
  focus_game
  shot_until "$name-start" 15 radar_line || fail "$name: the game did not start"
  # The other mode's quit key does nothing here.
  press "$other"
  sleep 3
  wait_game 1
  expect_eq "$name: still running after $other" "" "$RC"
  press "$quit"
  start=$(now)
  shot_until "$name-end" 2 the_end || fail "$name: no THE END"
  wait_game 20
  local took
  took=$(tenths_since "$start")
  expect_eq "$name: exit code" 0 "$RC"
  # 20 frames at 9.1 a second; the picture of THE END stays until then.
  [ "$took" -ge 15 ] || fail "$name: ended after only $took tenths of a second"
  [ "$took" -le 100 ] || fail "$name: took $took tenths of a second to end"
}

quit_with character Escape Scroll_Lock -s -k
quit_with ibm Scroll_Lock Escape -s -k -i

# In IBM-keyboard mode a held key acts on every frame: the plane takes off.
start_game -n -k -i
focus_game
shot_until parked 15 radar_line || fail "novice: the game did not start"
press x 0.8
sleep 1
screenshot rolling
changed=$(compare -metric AE "$WORK/parked.png" "$WORK/rolling.png" null: 2>&1 || true)
[ "$changed" -gt 1000 ] || fail "a held throttle key did not move the plane: $changed pixels"
for _ in 1 2 3 4 5; do
  press Scroll_Lock
  wait_game 6
  [ -n "$RC" ] && break
done
expect_eq "novice exit code" 0 "$RC"
echo "quit tests passed"
