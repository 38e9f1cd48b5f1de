#!/usr/bin/env bash
# The title music as a listener hears it, captured with no sound card: the
# note-string tune when there is no theme or nothing to play it on, the theme
# when it can be heard.
source "$(dirname "$0")/lib.sh"
use_sound_probe

start_xvfb

# No theme file: one whole pass of the tune, every note at its pitch and
# for its number of timer ticks, the rests silent; heard for as long as the
# probe's log says each note was held, in the mixer's own time.
use_sound_capture
probe title 300
expect_eq "title run" 0 "$RC"
grep -q "^tune_mode 1$" <<<"$OUT" || fail "tones not chosen: $OUT"
echo "$OUT" > "$WORK/changes.log"
"$PROBE" check-title-log "$WORK/capture.wav" "$WORK/changes.log" || fail "the title tune as heard"

# A theme file, but no patch set to play it with: still the tune.
mkdir -p "$WORK/run/data/music"
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x1f\x00\xc0\x00\x00\x90\x45\x64\x60\x80\x45\x40\x00\x90\x48\x64\x60\x80\x48\x40\x00\x90\x4c\x64\x60\x80\x4c\x40\x00\xff\x2f\x00' \
  > "$WORK/run/data/music/theme.mid"
use_sound_capture
probe title 60
expect_eq "silent theme run" 0 "$RC"
grep -q "^theme loaded" <<<"$OUT" || fail "theme not loaded: $OUT"
grep -q "^tune_mode 1$" <<<"$OUT" || fail "a theme nobody hears was chosen: $OUT"
echo "$OUT" > "$WORK/changes.log"
"$PROBE" check-title-log "$WORK/capture.wav" "$WORK/changes.log" 6 || fail "the tune in place of a silent theme"

# With a patch set the theme plays (it starts on A, where the tune starts on C).
if patches=$(freepats_patches); then
  use_sound_capture "patches = $patches"
  probe title 60
  expect_eq "theme run" 0 "$RC"
  grep -q "^tune_mode 2$" <<<"$OUT" || fail "theme not chosen: $OUT"
  first=$("$PROBE" segments "$WORK/capture.wav" | awk '$5 > 0 { print $5; exit }')
  [ -n "$first" ] || fail "the theme was not heard"
  awk -v f="$first" 'BEGIN { exit !(f > 435 && f < 445) }' || fail "theme's first note at $first Hz"

  # A theme of 0 beat divisions cannot be played: the tune plays instead.
  printf 'MThd\0\0\0\6\0\0\0\1\0\0MTrk\0\0\0\4\0\377\057\0' > "$WORK/run/data/music/theme.mid"
  use_sound_capture "patches = $patches"
  probe title 40
  expect_eq "unplayable theme run" 0 "$RC"
  grep -q "^tune_mode 1$" <<<"$OUT" || fail "an unplayable theme was chosen: $OUT"
else
  echo "no freepats: theme playback not tried"
fi

echo "title sound tests passed"
