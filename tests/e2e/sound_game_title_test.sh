#!/usr/bin/env bash
# The real game's title screen as a listener hears it, captured with no sound
# card: with no theme file the note-string tune plays, note by note at its
# pitch and for whole timer ticks, until a key ends the title; the menus that
# follow are silent.
source "$(dirname "$0")/lib.sh"
use_sound_probe
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT
use_sound_capture

# One pass of the tune lasts about 15.9 s; listen a little longer.
start_game
focus_game
wait_capture 17500
key_at=$(capture_ms)
press q   # any key with a character
after_key=$(capture_ms)
# The mode menu, for a second and a half.
wait_capture $(( after_key + 1500 ))
menu_end=$(capture_ms)
# Play, then quit from the ground so the run ends normally.
press s
press 4   # character keys: Esc quits
shot_until play 15 radar_line || fail "the game did not start after the menus"
for _ in 1 2 3; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "exit code" 0 "$RC"

sox --ignore-length "$WORK/capture.wav" "$WORK/title.wav" trim 0 "$(awk -v t="$key_at" 'BEGIN { print t / 1000 }')"
"$PROBE" check-title "$WORK/title.wav" || fail "the title tune as heard"

# The key ends the title; a voice may still play out the library's buffer.
noise=$(heard_between $(( after_key + 250 )) "$menu_end")
[ -z "$noise" ] || fail "the menu after the title is not silent: $noise"
echo "game title sound tests passed"
