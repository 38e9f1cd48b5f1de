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
# through a pipe.
start_real() {  # name display answers args...
  local name=$1 display=$2 answers=$3 dir=$WORK/$1
  shift 3
  mkdir -p "$dir"
  net_config "$dir"
  (cd "$dir" && { code=0; printf "$answers" | DISPLAY=$display timeout -k 5 100 "$GAME" "$@" \
      >out 2>err || code=$?; echo $code >rc; }) &
}
window_on() {  # display
  local w=
  for _ in $(seq 100); do
    w=$(DISPLAY=$1 xdotool search --name '^corvane3$' 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window on $1"
  echo "$w"
}
hold_key() {  # display key seconds
  local w
  w=$(window_on "$1")
  DISPLAY=$1 xdotool windowfocus --sync "$w"
  DISPLAY=$1 xdotool keydown "$2"
  sleep "$3"
  DISPLAY=$1 xdotool keyup "$2"
}
shot() {  # display name
  DISPLAY=$1 import -window root -crop 640x480+0+0 +repage "$WORK/$2.png"
  if [ -n "${E2E_SHOTS:-}" ]; then cp "$WORK/$2.png" "$E2E_SHOTS/net_real_game-$2.png"; fi
}

start_real server "$SERVER_DISPLAY" '0\n' -m -S -k -i -R1
wait_listening server
start_real client "$CLIENT_DISPLAY" '0\n' -m -C -k -i -A127.0.0.1:"$PORT"
wait_connected client
window_on "$SERVER_DISPLAY" >/dev/null
window_on "$CLIENT_DISPLAY" >/dev/null
sleep 1

# The client takes off and climbs (a held key acts on every frame with -i).
hold_key "$CLIENT_DISPLAY" x 2.5
hold_key "$CLIENT_DISPLAY" comma 0.6
sleep 1
shot "$SERVER_DISPLAY" server
shot "$CLIENT_DISPLAY" client
# The score line (the row under the picture) is the same on both copies.
for side in "#00FFFF" "#FF00FF"; do
  expect_eq "score pixels of $side" "$(count_colour server "$side" 0 462 200 18)" \
    "$(count_colour client "$side" 0 462 200 18)"
done
[ "$(count_colour client "#00FFFF" 0 462 200 18)" -gt 0 ] || fail "no score line on the client"

# Both players quit; each copy ends its game by itself.
hold_key "$CLIENT_DISPLAY" Scroll_Lock 0.4
for _ in $(seq 300); do [ -s "$WORK/client/rc" ] && break; sleep 0.1; done
hold_key "$SERVER_DISPLAY" Scroll_Lock 0.4
for _ in $(seq 300); do [ -s "$WORK/server/rc" ] && break; sleep 0.1; done
expect_eq "client's code ($(cat "$WORK/client/err" | grep -v -i 'alsa\|pcm' | tail -n 2))" 0 "$(cat "$WORK/client/rc" 2>/dev/null)"
expect_eq "server's code ($(cat "$WORK/server/err" | grep -v -i 'alsa\|pcm' | tail -n 2))" 0 "$(cat "$WORK/server/rc" 2>/dev/null)"
echo "ok"
