#!/usr/bin/env bash
# A server and two clients on three hosts of their own (net_hosts_lib.sh)
# on a LAN with a router: games by the server's address, by -A* broadcast,
# over the IPX driver broadcasting to the bridge's subnet, and with a share
# of the packets dropped on the bridge: every copy agrees with the server on
# every frame both ran, and ends with 0.  Needs root; skips (code 77) only
# where the namespaces cannot be made.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

# Names of this run alone, so that runs side by side never meet.
NS=cvh$$r$RANDOM
SUBNET=10.231.0
source "$(dirname "$0")/net_hosts_lib.sh"
make_hosts gateway

play_game by_address "$INTERNET_ONLY" 0 "$SERVER_IP" "--quit-at 80" "--quit-at 40"
expect_client_from "$SUBNET.11:"
expect_client_from "$SUBNET.12:"
grep -q "^Connected to $SERVER_IP:" "$WORK/client1/out" || fail "client1 said: $(cat "$WORK/client1/out")"

play_game broadcast "$INTERNET_ONLY" 0 "*" "--quit-at 80" "--quit-at 40"
expect_client_from "$SUBNET.11:"
grep -q "^Connected to $SERVER_IP:" "$WORK/client2/out" || fail "client2 said: $(cat "$WORK/client2/out")"

# The clients connect to the address the server showed, as shown.
play_game ipx "$IPX_TOO" 1 "" "--quit-at 80" "--quit-at 40"
grep -q "using IPX in Windows" "$WORK/server/out" || fail "the server's clients: $(grep '^Connected' "$WORK/server/out")"

# 5 % of the game's datagrams dropped on the bridge, both ways.
ip netns exec "$SWITCH" nft -f - <<RULES || fail "the bridge's filter takes no rule"
table bridge spoil {
  chain forward {
    type filter hook forward priority 0; policy accept;
    meta l4proto udp numgen random mod 100 < 5 counter drop
  }
}
RULES
play_game lossy "$INTERNET_ONLY" 0 "$SERVER_IP" "--quit-at 60" "--quit-at 30"
dropped=$(ip netns exec "$SWITCH" nft list table bridge spoil | sed -n 's/.*counter packets \([0-9]*\).*/\1/p')
[ "${dropped:-0}" -gt 0 ] || fail "the bridge dropped nothing"
echo "ok: the bridge dropped $dropped datagrams"
