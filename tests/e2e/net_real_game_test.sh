#!/usr/bin/env bash
# The real game as server and client, each on an X display of its own: the
# dialogue on the console through pipes while the window is away, the window
# back for the game, both copies showing the same scores, and both ending
# with 0 after their players quit.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

start_xvfb
SERVER_DISPLAY=$DISPLAY SERVER_X=$XVFB_PID
rm -f "$WORK/displayfd"
start_xvfb
CLIENT_DISPLAY=$DISPLAY
trap 'kill "$SERVER_X" 2>/dev/null || true; cleanup' EXIT

# Starts the game in $WORK/<name> on a display, the console's answers
# through a pipe; net_lib reads its error output as "err".
start_real() {  # name display answers args...
  local name=$1 display=$2 answers=$3 dir=$WORK/$1
  shift 3
  mkdir -p "$dir"
  net_config "$dir"
  ln -sfn stderr "$dir/err"
  start_game --dir "$dir" --display "$display" --answers "$answers" "$@"
}
hold_key() {  # name display key seconds
  DISPLAY=$2 focus_game "$WORK/$1"
  DISPLAY=$2 xdotool keydown "$3"
  sleep "$4"
  DISPLAY=$2 xdotool keyup "$3"
}
score() {  # picture colour
  count_colour "$1" "$2" 0 462 200 18
}
# Both copies' scores (the row under the picture) at one moment: each
# copy's picture taken twice, in turns, the same both times.
shots_of_a_still_score() {
  local i side
  for i in $(seq 20); do
    DISPLAY=$SERVER_DISPLAY screenshot server
    DISPLAY=$CLIENT_DISPLAY screenshot client
    DISPLAY=$SERVER_DISPLAY screenshot server_again
    DISPLAY=$CLIENT_DISPLAY screenshot client_again
    for side in "#00FFFF" "#FF00FF"; do
      [ "$(score server "$side")" == "$(score server_again "$side")" ] || continue 2
      [ "$(score client "$side")" == "$(score client_again "$side")" ] || continue 2
    done
    return 0
  done
  fail "the score never stood still"
}

release_port "$PORT"
start_real server "$SERVER_DISPLAY" '0\n' -m -S -k -i -R1
wait_listening server
start_real client "$CLIENT_DISPLAY" '0\n' -m -C -k -i -A127.0.0.1:"$PORT"
wait_connected client
DISPLAY=$SERVER_DISPLAY find_window "$WORK/server"
DISPLAY=$CLIENT_DISPLAY find_window "$WORK/client"
sleep 1

# The client takes off and climbs (a held key acts on every frame with -i).
hold_key client "$CLIENT_DISPLAY" x 2.5
hold_key client "$CLIENT_DISPLAY" comma 0.6
sleep 1
shots_of_a_still_score
# The score line is the same on both copies.
for side in "#00FFFF" "#FF00FF"; do
  expect_eq "score pixels of $side" "$(score server "$side")" "$(score client "$side")"
done
[ "$(score client "#00FFFF")" -gt 0 ] || fail "no score line on the client"

# Both players quit; each copy ends its game by itself.
# A loaded machine may run no frame while the key is down: press again
# until the copy ends.
# (The quit key also does nothing while the plane is falling.)
quit_copy() {  # name display
  local i w
  for _ in 1 2 3 4 5 6; do
    w=$(DISPLAY=$2 xdotool search --name '^corvane3$' 2>/dev/null | head -n1 || true)
    [ -z "$w" ] || DISPLAY=$2 xdotool windowfocus --sync "$w" keydown Scroll_Lock sleep 0.4 \
      keyup Scroll_Lock 2>/dev/null || true
    for i in $(seq 80); do [ -s "$WORK/$1/rc" ] && return 0; sleep 0.1; done
  done
}
quit_copy client "$CLIENT_DISPLAY"
quit_copy server "$SERVER_DISPLAY"
expect_eq "client's code ($(cat "$WORK/client/err" | grep -v -i 'alsa\|pcm' | tail -n 2))" 0 "$(cat "$WORK/client/rc" 2>/dev/null)"
expect_eq "server's code ($(cat "$WORK/server/err" | grep -v -i 'alsa\|pcm' | tail -n 2))" 0 "$(cat "$WORK/server/rc" 2>/dev/null)"
echo "ok"
