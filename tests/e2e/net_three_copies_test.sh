#!/usr/bin/env bash
# A server and two clients on loopback play in lock-step: every frame's world
# is the same on every copy, planes shot down and all; the clients quit one
# after the other and the others go on with a plane fewer, still in
# agreement; every copy ends with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

start_game_of 2 "-O --quit-at 400" "--quit-at 100"
wait_copies
for c in client1 client2; do expect_agree server "$c"; done
for c in server client1 client2; do expect_contacts "$c" 1; done
# The server went on after both clients had left.
[ "$(frames_of server)" -gt "$(frames_of client2)" ] || fail "the server stopped with its clients"
grep -q "^Connected to 127.0.0.1:" "$WORK/client1/out" || fail "client1 said: $(cat "$WORK/client1/out")"
echo "ok: $(frames_of server) frames on the server, $(frames_of client1) and $(frames_of client2) on the clients;" \
  "the server's $(grep "^contacts" "$WORK/server/out")"
