#!/usr/bin/env bash
# Full games of eight planes on loopback: a server and seven clients, then a
# server and three clients with four computer planes; every copy computes
# the same world to the end of its round, planes shot down and all, and ends
# with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

start_game_of 7 "--quit-at 400" "--quit-at 120"
wait_copies
for i in $(seq 7); do expect_agree server "client$i"; done
expect_contacts server 1
for i in $(seq 7); do expect_contacts "client$i"; done
# Eight different player numbers were dealt.
expect_eq "player numbers" "0 1 2 3 4 5 6 7" \
  "$(cat "$WORK"/*/out | sed -n 's/^player \([0-9]\) planes 8 computer 0$/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')"
echo "ok: eight players, $(frames_of server) frames on the server"

rm -rf "$WORK"/server "$WORK"/client*
start_game_of 3 "-E4 --quit-at 400" "--quit-at 120"
wait_copies
for i in $(seq 3); do expect_agree server "client$i"; done
expect_contacts server 1
for i in $(seq 3); do expect_contacts "client$i"; done
# The clients took the server's -E: the computer planes fly on every copy.
for c in server client1 client2 client3; do
  expect_eq "planes of $c" "planes 8 computer 4" "$(grep -o 'planes.*' "$WORK/$c/out")"
done
echo "ok: four players and four computer planes, $(frames_of server) frames on the server"
