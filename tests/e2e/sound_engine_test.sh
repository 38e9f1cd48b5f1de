#!/usr/bin/env bash
# A plane's engine and the sound switch as a listener hears them, captured
# with no sound card.
source "$(dirname "$0")/lib.sh"
use_sound_probe

start_xvfb

# Parked (divisor 0xF000, about 19.4 Hz), then faster: the pitch rises.
use_sound_capture
probe engine
expect_eq "engine run" 0 "$RC"
"$PROBE" check-engine "$WORK/capture.wav" || fail "engine pitches as heard"

# Started with sound off: silent until the sound key, silent again after it.
use_sound_capture
probe switch
expect_eq "switch run" 0 "$RC"
"$PROBE" check-switch "$WORK/capture.wav" || fail "the sound switch as heard"

echo "engine sound tests passed"
