#!/usr/bin/env bash
# The real game's engine as a listener hears it, captured with no sound card:
# the parked plane idles at divisor 0xF000 (about 19.4 Hz); after take-off
# its pitch climbs the engine's ladder, 1,193,181 / (0xD000 - speed x 0x1000).
source "$(dirname "$0")/lib.sh"
listen_to_game

# The ladder's rungs an engine's tones climb, from pieces heard: fails when
# the pitch falls or rose fewer than two times.  The ground is random: the
# plane may run into something on its way, so the listening ends at the
# first sound that is not the engine alone (a second voice, an explosion's
# notes).
climbed() {  # pieces
  awk '
  function rung(f,   s, w) {
    for (s = 0; s <= 12; s++) {
      w = 1193181 / (s ? 53248 - s * 4096 : 61440)
      if (f > 0.99 * w && f < 1.01 * w) return s
    }
    return -1
  }
  { r = rung($3)
    if (r < 0 || $4 > 0.07) exit
    if (r < last) { print "the pitch fell: " $0; bad = 1 }
    if (r > last) { last = r; rises++ } }
  END { if (bad) exit 1
    if (rises < 2) { print "the pitch rose " rises + 0 " times, to rung " last + 0; exit 1 } }' <<<"$1"
}
# The first piece heard has gone on for the given milliseconds.
sounded_for() {  # pieces ms
  [ -n "$1" ] && awk -v now="$(capture_ms)" -v ms="$2" 'NR == 1 { s = $1 } END { exit !(now - s >= ms) }' <<<"$1"
}

start_game -s -k
focus_game
shot_until parked 15 radar_line || fail "the game did not start"
wait_heard 0 60 sounded_for 2000 || fail "the idle engine never sounded for two seconds"
throttle_at=$(capture_ms)
for _ in 1 2 3 4; do press x; done
wait_heard "$throttle_at" 60 climbed >/dev/null || true
# What was read while the capture grew is judged again from the whole.
wait_capture $(( $(capture_ms) + 500 ))
quit_at=$(capture_ms)
for _ in 1 2 3 4 5 6; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "exit code" 0 "$RC"

# Parked: one steady tone for the whole time before the throttle.
idle=$(heard_between 0 "$throttle_at")
[ "$(wc -l <<<"$idle")" == 1 ] || fail "more than the idle engine before take-off: $idle"
read -r start length hz _ <<<"$idle"
awk -v f="$hz" 'BEGIN { w = 1193181 / 61440; exit !(f > 0.99 * w && f < 1.01 * w) }' ||
  fail "the idle engine at $hz Hz"
[ "$(awk -v s="$start" -v l="$length" -v t="$throttle_at" 'BEGIN { print (s + l >= t - 200 && l >= 1500) }')" == 1 ] ||
  fail "the idle engine did not sound until the throttle: $idle"

# Flying: every tone a rung of the ladder, each at least the one before, and
# the last well above the idle engine.
climbed "$(heard_between "$throttle_at" "$quit_at")" || fail "the engine after take-off"
echo "game engine sound tests passed"
