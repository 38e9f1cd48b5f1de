#!/usr/bin/env bash
# The server's latency and order hold on every copy: with -y2 and -y3 on the
# server (the clients asking for another) every copy's world agrees on every
# frame, its objects colliding; with -O the server is player 0 and the
# clients follow in the order they connected; without it the players hold
# 0..client_count, each once, dealt anew from game to game.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

player_of() { sed -n 's/^player \([0-9]*\) .*/\1/p' "$WORK/$1/out"; }

in_own_work() {  # name
  WORK=$WORK/$1
  mkdir -p "$WORK"
  hold_port PORT
}

latency_case() {  # server's latency
  in_own_work "latency$1"
  start_game_of 2 "-y$1 --quit-at 90" "-y1 --quit-at 45"
  wait_copies
  for c in client1 client2; do expect_agree server "$c"; done
  for c in server client1 client2; do expect_contacts "$c"; done
  echo "ok -y$1: $(frames_of server) frames on the server, $(frames_of client1) and $(frames_of client2) on the clients"
}

# Players of the server and three clients, in order of connection.
players_of_game() {  # server args
  start_game_of 3 "$1 --quit-at 20" "--quit-at 10"
  wait_copies
  echo "$(player_of server) $(player_of client1) $(player_of client2) $(player_of client3)"
}

ordered_case() {
  in_own_work ordered
  expect_eq "players with -O (server, then clients as they connected)" "0 1 2 3" "$(players_of_game -O)"
  echo "ok -O"
}

# Four players are dealt as they connected once in 24 games; six such games
# in a row would say the numbers are not dealt at all.
shuffled_case() {
  in_own_work shuffled
  local base=$WORK game players dealt=""
  for game in 1 2 3 4 5 6; do
    WORK=$base/$game
    mkdir -p "$WORK"
    players=$(players_of_game "")
    expect_eq "players of game $game, sorted" "0 1 2 3" "$(tr ' ' '\n' <<<"$players" | sort -n | tr '\n' ' ' | sed 's/ $//')"
    dealt+="[$players] "
    [ "$players" == "0 1 2 3" ] || { echo "ok without -O: $dealt"; return 0; }
  done
  fail "six games without -O all dealt the players in order of connection: $dealt"
}

pids=() names=(latency2 latency3 ordered shuffled)
latency_case 2 > "$WORK/latency2.log" 2>&1 & pids+=($!)
latency_case 3 > "$WORK/latency3.log" 2>&1 & pids+=($!)
ordered_case > "$WORK/ordered.log" 2>&1 & pids+=($!)
shuffled_case > "$WORK/shuffled.log" 2>&1 & pids+=($!)
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$WORK/${names[$i]}.log"
done
[ "$failed" == 0 ] || fail "a case failed"
