#!/usr/bin/env bash
# A game ended from outside loses nothing: after SIGINT, SIGTERM or SIGHUP
# every record made is in the file and the game has ended by that signal,
# every time.  A signal the game was started ignoring stays ignored.  The
# console descriptors closed at start do not stop the game.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT


playing() {  # name
  focus_game
  shot_until "$1" 15 radar_line || fail "$1: the game did not start"
}

for sig in INT TERM HUP INT TERM HUP; do
  number=$(kill -l "$sig")
  rm -f "$WORK/kill.his"
  start_game --env --default-signal=INT,TERM,HUP -s -k -q -hkill.his
  playing "sig$sig"
  for key in x comma comma period b; do press "$key"; done
  sleep 0.5
  made=$(xxd -p "$WORK/kill.his" | tr -d '\n')
  kill -s "$sig" "$GAME_PID"
  wait_game 10
  [ -n "$RC" ] || fail "SIG$sig: the game still runs"
  expect_eq "SIG$sig: exit status" $(( 128 + number )) "$RC"
  expect_eq "SIG$sig: the records made are kept" "$made" "$(xxd -p "$WORK/kill.his" | tr -d '\n')"
  # Header and whole records, at least one for each key pressed and let go.
  size=$(stat -c %s "$WORK/kill.his")
  [ "$size" -ge 24 ] && [ $(( size % 4 )) == 0 ] || fail "SIG$sig: the recording holds $size bytes"
  expect_eq "SIG$sig: live marker" ffff "${made:4:4}"
  expect_eq "SIG$sig: nothing on the console" "" "$(cat "$WORK/out")"
  ! grep -q "due to signal" "$WORK/stderr" || fail "SIG$sig: the library's own handler took the signal"
  GAME_PID=
done

# Any waiting stage ends the same way: here the title screen.
start_game --env --default-signal=INT,TERM,HUP -q
focus_game
sleep 1
kill -s TERM "$GAME_PID"
wait_game 10
expect_eq "SIGTERM at the title: exit status" 143 "$RC"
GAME_PID=

# Started with SIGINT ignored (nohup, a script's background job): it goes on
# playing and the quit key still ends it.
start_game --env --ignore-signal=INT -s -k -q
playing ignored
kill -s INT "$GAME_PID"
sleep 2
wait_game 1
expect_eq "ignored SIGINT: still running" "" "$RC"
for _ in 1 2 3 4 5 6; do
  press Escape
  wait_game 8
  [ -n "$RC" ] && break
done
expect_eq "ignored SIGINT: quit exit code" 0 "$RC"
GAME_PID=

# Console descriptors closed at start are taken by /dev/null before anything
# else (the X connection) can take them; the game plays and quits as usual
# (sound on, so the sound driver has its complaints to write).
for fd in 0 1 2; do
  start_game --env --default-signal=INT,TERM,HUP --redirect "$fd<&-" -s -k
  playing "closed$fd"
  expect_eq "descriptor $fd closed at start" /dev/null "$(readlink "/proc/$GAME_PID/fd/$fd")"
  for _ in 1 2 3 4 5 6; do
    press Escape
    wait_game 8
    [ -n "$RC" ] && break
  done
  expect_eq "descriptor $fd closed: quit exit code" 0 "$RC"
  GAME_PID=
done
echo "signal tests passed"
