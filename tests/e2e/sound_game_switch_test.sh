#!/usr/bin/env bash
# The real game's sound switch as a listener hears it, captured with no sound
# card: started with -q it is silent, the sound key brings the parked plane's
# engine in, and the key again silences it.
source "$(dirname "$0")/lib.sh"
listen_to_game

sounding() { [ -n "$1" ]; }
# The last piece heard ended the given milliseconds ago or more.
ended_for() {  # pieces ms
  awk -v now="$(capture_ms)" -v ms="$2" '{ e = $1 + $2 } END { exit !(NR && now - e >= ms) }' <<<"$1"
}

start_game -s -k -q
focus_game
shot_until parked 15 radar_line || fail "the game did not start"
wait_capture 2500
on_key=$(capture_ms)
press s
# The game takes the key when the machine lets it: listen for the engine.
wait_heard "$on_key" 60 sounding || fail "the sound key brought nothing in"
on_at=$(heard_between "$on_key" 999999999 | awk 'NR == 1 { printf "%d", $1 }')
wait_capture $(( on_at + 2000 ))
off_key=$(capture_ms)
press s
wait_heard "$off_key" 60 ended_for 500 || fail "the sound key did not silence the engine"
off_at=$(heard_between "$off_key" 999999999 | awk '{ e = $1 + $2 } END { printf "%d", e + 0.999 }')
wait_capture $(( off_at + 2000 ))
end=$(capture_ms)
for _ in 1 2 3; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "exit code" 0 "$RC"

before=$(heard_between 0 "$on_key")
[ -z "$before" ] || fail "heard before the sound key: $before"
# Switched on: the idle engine alone, from the key to the next key.
while_on=$(heard_between "$on_key" "$off_key")
[ "$(wc -l <<<"$while_on")" == 1 ] || fail "not the engine alone while on: [$while_on]"
read -r start length hz _ <<<"$while_on"
awk -v f="$hz" 'BEGIN { w = 1193181 / 61440; exit !(f > 0.99 * w && f < 1.01 * w) }' ||
  fail "the engine at $hz Hz"
[ "$(awk -v s="$start" -v l="$length" -v b="$off_key" 'BEGIN { print (s + l >= b) }')" == 1 ] ||
  fail "the engine did not sound all the time it was on: $while_on"
# Switched off: nothing from the engine's end on, two seconds long.
after=$(heard_between "$off_at" "$end")
[ -z "$after" ] || fail "heard after the sound key turned it off: $after"
echo "game sound switch tests passed"
