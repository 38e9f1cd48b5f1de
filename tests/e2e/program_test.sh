#!/usr/bin/env bash
# The program as a user starts it: help, wrong options, failed starts.
source "$(dirname "$0")/lib.sh"

usage_tail=$(cat "$SRC/tests/e2e/usage.txt")

run_game -H
expect_eq "-H exit code" 0 "$RC"
first=$(head -n1 <<<"$OUT")
[[ "$first" =~ ^Executable\ built\ on\ [A-Z][a-z]{2}\ [\ 1-3][0-9]\ [0-9]{4}\ at\ [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] ||
  fail "first usage line: $first"
expect_eq "-H usage text" "$usage_tail" "$(tail -n +2 <<<"$OUT")"

# A wrong command line is a failure a script can tell: exit code 2, with
# help asked for or not.
for args in "-Z" "-H -x"; do
  read -ra words <<<"$args"
  run_game "${words[@]}"
  expect_eq "$args exit code" 2 "$RC"
  expect_eq "$args first message" "Unrecognized option: ${args#-H }" "$(head -n1 <<<"$OUT")"
  expect_eq "$args usage once after it" "$usage_tail" "$(tail -n +3 <<<"$OUT")"
done

run_game "-yx%d%s%n"
expect_eq "percent kept" "Option -y requires a valid integer, not: x%d%s%n" "$(head -n1 <<<"$OUT")"

# Without a display the report says so, and what to do.
no_display="): run the game in an X session, or set DISPLAY to an X display it may use (Xvfb makes one without a screen)"
run_game -s -k
expect_eq "no display exit code" 1 "$RC"
expect_eq "no display report" "Error: No X display could be opened (DISPLAY is not set$no_display" "$OUT"
DISPLAY=:65533 run_game -s -k
expect_eq "display refused exit code" 1 "$RC"
expect_eq "display refused report" "Error: No X display could be opened (DISPLAY is \":65533\"$no_display" "$OUT"

run_game -s -k -v"$WORK/none.his"
expect_eq "missing playback exit code" 1 "$RC"
expect_eq "missing playback report" \
  "Error: Unable to open history input file $WORK/none.his: No such file or directory" "$OUT"

printf '\x01' > "$WORK/short.his"
run_game -s -k -v"$WORK/short.his"
expect_eq "short playback exit code" 1 "$RC"
expect_eq "short playback report" \
  "Error: Unable to read history input file $WORK/short.his: too short to be a history file" "$OUT"

run_game -s -k -h"$WORK/no-such-dir/out.his"
expect_eq "unwritable recording exit code" 1 "$RC"
expect_eq "unwritable recording report" \
  "Error: Unable to open history output file $WORK/no-such-dir/out.his: No such file or directory" "$OUT"

printf '\x01\x00\xff\xff' > "$WORK/game.his"
run_game -s -k -v"$WORK/game.his" -h"$WORK/game.his"
expect_eq "same file exit code" 1 "$RC"
expect_eq "same file report" "Error: Unable to record onto the history file being played back" "$OUT"
expect_eq "played file untouched" "0100ffff" "$(xxd -p "$WORK/game.his")"

# A run that never reaches its first frame leaves an existing recording alone.
printf '\x01\x00\xff\xff\x03\x00\x20\x00\x09\x00\x00\x00' > "$WORK/kept.his"
run_game -s -k -h"$WORK/kept.his"
expect_eq "kept recording exit code" 1 "$RC"
expect_eq "kept recording untouched" "0100ffff0300200009000000" "$(xxd -p "$WORK/kept.his")"

# A failed close while another error unwinds: the first error is reported.
run_game -s -k -h/dev/full
expect_eq "first error exit code" 1 "$RC"
expect_eq "first error kept" "Error: No X display could be opened (DISPLAY is not set$no_display" "$OUT"

# The real message window: it shows the text, Return dismisses it, and
# nothing lands on standard error beside it (xmessage's warnings included).
start_xvfb
trap 'stop_game; cleanup' EXIT
# Dark pixels on the first line of a message window's text.
first_line_ink() {  # picture
  local width
  width=$(identify -format %w "$WORK/$1.png")
  convert "$WORK/$1.png" -crop "$((width - 30))x14+22+5" +repage txt:- | grep -c '#000000' || true
}
# Waits for the message window, waits until its text is drawn (a loaded
# machine draws late) and presses Return, its OK button.
answer_message() {  # picture name
  local window= shown= _
  for _ in $(seq 300); do
    shown=$(pgrep -P "$GAME_PID" -x xmessage || true)
    window=$(xdotool search --name '^xmessage$' 2>/dev/null | head -n1 || true)
    [ -n "$shown" ] && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no message window came"
  for _ in $(seq 40); do
    import -window "$window" "$WORK/$1.png" 2>/dev/null && [ "$(first_line_ink "$1")" -gt 100 ] && break
    sleep 0.25
  done
  [ "$(first_line_ink "$1")" -gt 100 ] || fail "the $1 window shows no text"
  xdotool windowfocus --sync "$window" key Return
  for _ in $(seq 100); do kill -0 "$shown" 2>/dev/null || return 0; sleep 0.1; done
  fail "the $1 window stayed after Return"
}
# In a UTF-8 locale xmessage would warn about the charsets its fonts lack.
start_game --env LC_ALL=C.UTF-8 -Zé
answer_message wrong_option
answer_message usage
wait_game 30
expect_eq "real window exit code" 2 "$RC"
expect_eq "nothing on standard error" "" "$(cat "$WORK/stderr")"

# With a display the messages go to the message window.
install_message_stub
run_game -H -qx
expect_eq "window run exit code" 0 "$RC"
expect_eq "nothing on the console" "" "$OUT"
expect_eq "warning first" "Ignoring extra information for option -q: x" "$(cat "$WORK/messages/1")"
expect_eq "then the usage" "$usage_tail" "$(tail -n +2 "$WORK/messages/2")"
expect_eq "two windows" 2 "$(ls "$WORK/messages" | wc -l)"

# A recording that cannot be written reaches the report at a normal end:
# the played-back word on frame 0 is the quit key, so the round ends soon.
rm -f "$WORK/messages"/*
printf '\x01\x00\xff\xff\x00\x00\x00\x08' > "$WORK/quit.his"
run_game -s -k -v"$WORK/quit.his" -h/dev/full
expect_eq "failed recording exit code" 1 "$RC"
[[ "$(cat "$WORK/messages/1")" == "Error: "* ]] || fail "failed recording report: $(cat "$WORK/messages/1")"

echo "program tests passed"
