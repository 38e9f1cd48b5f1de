#!/usr/bin/env bash
# The real game's sound switch as a listener hears it, captured with no sound
# card: started with -q it is silent, the sound key brings the parked plane's
# engine in, and the key again silences it.
source "$(dirname "$0")/lib.sh"
use_sound_probe
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT
use_sound_capture

start_game -s -k -q
focus_game
shot_until parked 15 radar_line || fail "the game did not start"
wait_capture 2500
on_key=$(capture_ms)
press s
on_seen=$(capture_ms)
wait_capture $(( on_seen + 2000 ))
off_key=$(capture_ms)
press s
off_seen=$(capture_ms)
wait_capture $(( off_seen + 2000 ))
end=$(capture_ms)
for _ in 1 2 3; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "exit code" 0 "$RC"

before=$(heard_between 0 "$on_key")
[ -z "$before" ] || fail "heard before the sound key: $before"
# Switched on: the idle engine, from a frame after the key to the next key.
while_on=$(heard_between $(( on_seen + 300 )) "$off_key")
[ "$(wc -l <<<"$while_on")" == 1 ] || fail "not the engine alone while on: [$while_on]"
read -r start length hz _ <<<"$while_on"
awk -v f="$hz" 'BEGIN { w = 1193181 / 61440; exit !(f > 0.99 * w && f < 1.01 * w) }' ||
  fail "the engine at $hz Hz"
[ "$(awk -v s="$start" -v l="$length" -v a="$on_seen" -v b="$off_key" 'BEGIN { print (s <= a + 300 && s + l >= b) }')" == 1 ] ||
  fail "the engine did not sound all the time it was on: $while_on"
after=$(heard_between $(( off_seen + 250 )) "$end")
[ -z "$after" ] || fail "heard after the sound key turned it off: $after"
echo "game sound switch tests passed"
