#!/usr/bin/env bash
# Set-up and farewell messages lost between a client and its server: each
# side still ends with 0 in bounded time, the game played in agreement.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"
PROXY=$(dirname "$GAME")/net_proxy
[ -x "$PROXY" ] || fail "no $PROXY"

# A proxy between client1 and the server, losing what its options say; it
# forwards until its input, a pipe the test holds open, ends.
start_proxy() {  # proxy options...
  rm -f "$WORK/proxy_in" "$WORK/proxy_port"
  mkfifo "$WORK/proxy_in"
  "$PROXY" "$PORT" "$@" < "$WORK/proxy_in" > "$WORK/proxy_port" 2> "$WORK/proxy_err" &
  PROXY_PID=$!
  exec 3> "$WORK/proxy_in"
  for _ in $(seq 100); do [ -s "$WORK/proxy_port" ] && break; sleep 0.05; done
  FRONT=$(cat "$WORK/proxy_port")
  [ -n "$FRONT" ] || fail "the proxy gave no port: $(cat "$WORK/proxy_err")"
}
stop_proxy() { exec 3>&-; wait "$PROXY_PID"; }

# The connect reply to the last (here the only) client is lost: it asks
# again, and the server, listening until its client has the settings,
# answers.
start_copy server "0\n" -m -S -R1 --quit-at 60
wait_listening server || fail "the server could not listen: $(cat "$WORK/server/err")"
start_proxy 1
start_copy client1 "0\n" -m -C -A127.0.0.1:"$FRONT" --connect-wait 8000 --quit-at 30
wait_copies
stop_proxy
expect_agree server client1
[ "$(frames_of client1)" -gt 0 ] || fail "the client played no frame"
echo "ok: the first reply was lost, the game ran $(frames_of server) frames"

# While the server listens only for the accepted client's lost replies (ten
# of them, five seconds), a newcomer knocks: it gets no answer, as after the
# start, where a reply would have it wait for settings that never come.
rm -rf "$WORK"/server "$WORK"/client*
hold_port PORT
start_copy server "0\n" -m -S -R1 --quit-at 60
wait_listening server || fail "the server could not listen: $(cat "$WORK/server/err")"
start_proxy 10
start_copy client1 "0\n" -m -C -A127.0.0.1:"$FRONT" --connect-wait 20000 --quit-at 30
for _ in $(seq 200); do grep -q "^Connected to" "$WORK/server/out" && break; sleep 0.05; done
grep -q "^Connected to" "$WORK/server/out" || fail "the server accepted nobody"
start_copy newcomer "0\n" -m -C -A127.0.0.1:"$PORT" --connect-wait 2000
for _ in $(seq 300); do [ -s "$WORK/newcomer/rc" ] && break; sleep 0.1; done
grep -q "^Connected to" "$WORK/newcomer/out" && fail "the newcomer was told it is connected"
expect_eq "the newcomer's code" 1 "$(cat "$WORK/newcomer/rc" 2>/dev/null)"
expect_eq "the newcomer's message" "Error: Unable to connect to server at 127.0.0.1:$PORT: no answer in 2 seconds (no server listens there, or its game has begun)" "$(cat "$WORK/newcomer/err")"
COPIES=(server client1)
wait_copies
stop_proxy
expect_agree server client1
echo "ok: a newcomer while the server listened for a lost reply was turned away"

# The server's farewell (one word: the player has gone) never arrives: the
# server gives up waiting for its acknowledgement after its wait for a
# silent peer, the client plays on alone after a silence.  A quit is taken
# within 200 frames: the client, quitting later than that, outlasts the server.
rm -rf "$WORK"/server "$WORK"/client*
hold_port PORT
start_copy server "0\n" -m -S -R1 --peer-wait 1500 --quit-at 30
wait_listening server || fail "the server could not listen: $(cat "$WORK/server/err")"
start_proxy 0 8000
start_copy client1 "0\n" -m -C -A127.0.0.1:"$FRONT" --peer-wait 1500 --quit-at 300
wait_copies
stop_proxy
expect_agree server client1
grep -q "playing on alone" "$WORK/client1/err" || fail "the client did not say it plays alone"
grep -q "leaving without its acknowledgement" "$WORK/server/err" || fail "the server did not say it gave up"
[ "$(frames_of client1)" -gt "$(frames_of server)" ] || fail "the client stopped with the server"
echo "ok: the farewell was lost, the client played on to frame $(frames_of client1)"
