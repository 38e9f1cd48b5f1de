#!/usr/bin/env bash
# The real game's title screen as a listener hears it, captured with no sound
# card: with no theme file the note-string tune plays, note by note at its
# pitch and for whole timer ticks, until a key ends the title; the menus that
# follow are silent.
source "$(dirname "$0")/lib.sh"
listen_to_game

sounding() { [ -n "$1" ]; }
# The mode menu's first line is up and the title picture gone.
mode_menu() {  # image
  [ "$(count_colour "$1" '#00FFFF' 0 0 640 480)" -le 1000 ] &&
    [ "$(count_colour "$1" '#FFFFFF' 0 320 176 8)" -gt 0 ]
}

# One pass of the tune lasts about 15.9 s; listen a little longer from its
# first note, however late the loaded machine let it begin.
start_game
focus_game
wait_heard 0 60 sounding || fail "no title tune"
first_note=$(heard_between 0 999999999 | awk 'NR == 1 { printf "%d", $1 }')
wait_capture $(( first_note + 17500 ))
key_at=$(capture_ms)
press q   # any key with a character
# The mode menu on screen: the game has taken the key and left the title.
shot_until menu 30 mode_menu || fail "no mode menu after the key"
menu_at=$(capture_ms)
# The mode menu, for a second and a half.
wait_capture $(( menu_at + 1500 ))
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
noise=$(heard_between $(( menu_at + 250 )) "$menu_end")
[ -z "$noise" ] || fail "the menu after the title is not silent: $noise"
echo "game title sound tests passed"
