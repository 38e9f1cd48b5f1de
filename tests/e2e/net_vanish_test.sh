#!/usr/bin/env bash
# Copies that vanish without a word, and a server that never answers: the
# others give them up in bounded time and play on, still in agreement.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

# A client's process ends mid-round: the server drops it after its wait.
play_with_a_vanishing_client "--peer-wait 2000" "--quit-at 400" "--quit-at 150" 60
grep -q "has not answered" "$WORK/server/err" || fail "the server did not say whom it gave up"
# Counted in frames, not time: it played on to its own quit at frame 150.
last_frame=$(tail -n 1 "$WORK/client2/hashes" | cut -d' ' -f1)
[ "${last_frame:-0}" -ge 150 ] || fail "the other client stopped at frame $last_frame, with the vanished one"
echo "ok: a client vanished at frame 50, the game went on to frame $(frames_of server)"

# The server's process ends mid-round: each client gives it up and plays alone.
rm -rf "$WORK"/server "$WORK"/client*
COPIES=()
start_game_of 2 "--peer-wait 1500 --vanish-at 60" "--peer-wait 1500 --quit-at 150"
for _ in $(seq 600); do [ -s "$WORK/client1/rc" ] && [ -s "$WORK/client2/rc" ] && break; sleep 0.1; done
expect_eq "the vanished server's code" 3 "$(cat "$WORK/server/rc")"
for c in client1 client2; do
  expect_eq "code of $c" 0 "$(cat "$WORK/$c/rc")"
  expect_agree server "$c"
  grep -q "playing on alone" "$WORK/$c/err" || fail "$c did not say it plays alone"
done
echo "ok: the server vanished at frame 60, the clients played on alone"

# Nobody listens where the client connects: a clear error in bounded time.
rm -rf "$WORK"/client*
COPIES=()
hold_port NOBODY
start_copy client1 "0\n" -m -C -A127.0.0.1:"$NOBODY" --connect-wait 800
for _ in $(seq 100); do [ -s "$WORK/client1/rc" ] && break; sleep 0.1; done
expect_eq "code without a server" 1 "$(cat "$WORK/client1/rc")"
expect_eq "message without a server" "Error: Unable to connect to server at 127.0.0.1:$NOBODY: no answer in 0.8 seconds (no server listens there, or its game has begun)" "$(cat "$WORK/client1/err")"
echo "ok: no server, a clear error"

# A client stopped (SIGSTOP) past the server's wait for it, then resumed:
# the server has told it that it is out, so it plays on alone at once, from
# the frame it was dropped, without a wait of its own.
rm -rf "$WORK"/server "$WORK"/client*
COPIES=()
start_game_of 2 "--paced --peer-wait 2000 --quit-at 150" "--paced --peer-wait 2000 --quit-at 150"
sleep 3
stopped=
for p in $(pgrep -x net_game); do
  [ "$(readlink "/proc/$p/cwd")" == "$WORK/client1" ] && stopped=$p
done
[ -n "$stopped" ] || fail "client1 is not running"
kill -STOP "$stopped"
sleep 8  # past its own wait for a silent server, too
kill -CONT "$stopped"
wait_copies
grep -q "has not answered" "$WORK/server/err" || fail "the server did not give the stopped client up"
said=$(cat "$WORK/client1/err")
[[ $said =~ ^"The server has given this copy up after "[0-9.]+" seconds without contact; playing on alone"$ ]] ||
  fail "the stopped client did not say once that it was put out: $said"
expect_agree server client2
[ "$(frames_of client1)" -gt 100 ] || fail "the stopped client did not play on"
echo "ok: a client stopped for 8 s was put out and played on alone from frame" \
  "$(join <(sort "$WORK/server/hashes") <(sort "$WORK/client1/hashes") | awk '$2 != $3' | sort -n | head -1 | cut -d' ' -f1)"

# The server quits while a client plays on: the client says so once, at the
# frame where it learns it, and plays on alone.  A quit is taken within 200
# frames, so the client's, 260 frames later, comes after the server has gone.
rm -rf "$WORK"/server "$WORK"/client*
COPIES=()
start_game_of 1 "--quit-at 40" "--quit-at 300"
wait_copies
expect_agree server client1
expect_eq "what the client said" "The server has left the game; playing on alone" "$(cat "$WORK/client1/err")"
[ "$(frames_of client1)" -gt "$(frames_of server)" ] || fail "the client stopped with the server"
echo "ok: the server left at frame $(frames_of server), the client said so and played on"
