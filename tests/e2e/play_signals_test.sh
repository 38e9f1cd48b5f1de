#!/usr/bin/env bash
# A game ended from outside loses nothing: after SIGINT, SIGTERM or SIGHUP
# every record made is in the file and the game has ended by that signal,
# every time.  A signal the game was started ignoring stays ignored.  The
# console descriptors closed at start do not stop the game.
source "$(dirname "$0")/lib.sh"
start_xvfb
install_message_stub
trap 'stop_game; cleanup' EXIT

radar_line() { [ "$(count_colour "$1" '#00FF00' 0 461 640 1)" == 640 ]; }

# Starts the game as its own process (GAME_PID is the game itself), with the
# signal dispositions env is told to give it: a background job of a script
# would otherwise start with SIGINT ignored.  Redirections after "--" apply
# to the game.
launch() {  # env-options... -- redirections -- game-options...
  local envargs=() redirect
  while [ "$1" != -- ]; do envargs+=("$1"); shift; done
  shift
  redirect=$1
  shift 2
  (cd "$WORK" && eval "exec env ${envargs[*]} \"\$GAME\" \"\$@\" </dev/null >\"$WORK/out\" 2>\"$WORK/stderr\" $redirect") &
  GAME_PID=$!
}

# Waits up to the given seconds for the game to end; sets RC (empty: still running).
ended_within() {  # seconds
  local i
  RC=
  for i in $(seq $(( $1 * 10 ))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null || [ "$(ps -o stat= -p "$GAME_PID")" == Z ]; then
      RC=0
      wait "$GAME_PID" || RC=$?
      return 0
    fi
    sleep 0.1
  done
}

playing() {  # name
  focus_game
  shot_until "$1" 15 radar_line || fail "$1: the game did not start"
}

for sig in INT TERM HUP INT TERM HUP; do
  number=$(kill -l "$sig")
  rm -f "$WORK/kill.his"
  launch --default-signal=INT,TERM,HUP -- "" -- -s -k -q -hkill.his
  playing "sig$sig"
  for key in x comma comma period b; do press "$key"; done
  sleep 0.5
  made=$(xxd -p "$WORK/kill.his" | tr -d '\n')
  kill -s "$sig" "$GAME_PID"
  ended_within 10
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
launch --default-signal=INT,TERM,HUP -- "" -- -q
focus_game
sleep 1
kill -s TERM "$GAME_PID"
ended_within 10
expect_eq "SIGTERM at the title: exit status" 143 "$RC"
GAME_PID=

# Started with SIGINT ignored (nohup, a script's background job): it goes on
# playing and the quit key still ends it.
launch --ignore-signal=INT -- "" -- -s -k -q
playing ignored
kill -s INT "$GAME_PID"
sleep 2
ended_within 1
expect_eq "ignored SIGINT: still running" "" "$RC"
for _ in 1 2 3 4 5 6; do
  press Escape
  ended_within 8
  [ -n "$RC" ] && break
done
expect_eq "ignored SIGINT: quit exit code" 0 "$RC"
GAME_PID=

# Console descriptors closed at start are taken by /dev/null before anything
# else (the X connection) can take them; the game plays and quits as usual
# (sound on, so the sound driver has its complaints to write).
for fd in 0 1 2; do
  launch --default-signal=INT,TERM,HUP -- "$fd<&-" -- -s -k
  playing "closed$fd"
  expect_eq "descriptor $fd closed at start" /dev/null "$(readlink "/proc/$GAME_PID/fd/$fd")"
  for _ in 1 2 3 4 5 6; do
    press Escape
    ended_within 8
    [ -n "$RC" ] && break
  done
  expect_eq "descriptor $fd closed: quit exit code" 0 "$RC"
  GAME_PID=
done
echo "signal tests passed"
