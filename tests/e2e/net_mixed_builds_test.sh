#!/usr/bin/env bash
# Players on different systems run copies built by different compilers: a
# game whose server and one client are this build's net_game and whose other
# client is another build's (test.sh gives the sanitizer build the normal
# build's, through OTHER_NET_GAME) computes the same world on every frame,
# planes shot down and all.
source "$(dirname "$0")/lib.sh"
if [ -z "${OTHER_NET_GAME:-}" ]; then
  echo "skipped: no other build's net_game to play against (configure with -DCORVANE_OTHER_NET_GAME=...)"
  exit 77
fi
[ -x "$OTHER_NET_GAME" ] || fail "no $OTHER_NET_GAME, the other build's net_game: build it first"
source "$(dirname "$0")/net_lib.sh"
[ "$(realpath "$OTHER_NET_GAME")" != "$(realpath "$NET_GAME")" ] || fail "the other build is this one"

NET_GAME_OF[client1]=$OTHER_NET_GAME
start_game_of 2 "-O --quit-at 400" "--quit-at 100"
wait_copies
for c in client1 client2; do expect_agree server "$c"; done
for c in server client1 client2; do expect_contacts "$c" 1; done
echo "ok: $(frames_of server) frames on the server ($NET_GAME), $(frames_of client1) on client1" \
  "($OTHER_NET_GAME), $(frames_of client2) on client2; the server's $(grep "^contacts" "$WORK/server/out")"
