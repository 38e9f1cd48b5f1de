#!/usr/bin/env bash
# The connect reply to the last (here the only) client is lost: the client
# asks again and the server, still listening until the client has its
# settings, answers; the game is played in agreement and both end with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"
PROXY=$(dirname "$GAME")/net_proxy
[ -x "$PROXY" ] || fail "no $PROXY"

start_copy server "0\n" -m -S -R1 --quit-at 60
wait_listening server || fail "the server could not listen: $(cat "$WORK/server/err")"

# The proxy forwards until its input ends: a pipe that the test holds open.
mkfifo "$WORK/proxy_in"
"$PROXY" "$PORT" 1 < "$WORK/proxy_in" > "$WORK/proxy_port" 2> "$WORK/proxy_err" &
PROXY_PID=$!
exec 3> "$WORK/proxy_in"
for _ in $(seq 100); do [ -s "$WORK/proxy_port" ] && break; sleep 0.05; done
FRONT=$(cat "$WORK/proxy_port")
[ -n "$FRONT" ] || fail "the proxy gave no port: $(cat "$WORK/proxy_err")"

start_copy client1 "0\n" -m -C -A127.0.0.1:"$FRONT" --connect-wait 8000 --quit-at 30
wait_copies
exec 3>&-
wait "$PROXY_PID"
expect_agree server client1
[ "$(frames_of client1)" -gt 0 ] || fail "the client played no frame"
echo "ok: the first reply was lost, the game ran $(frames_of server) frames"
