#!/usr/bin/env bash
# A server and two clients on three hosts of their own: network namespaces
# joined by a bridge (itself in a namespace, with the bridge's packet filter),
# so the datagrams really cross a network.  Games by the server's address, by
# -A* broadcast, over the IPX driver broadcasting to the bridge's subnet, and
# with a share of the packets dropped on the bridge: every copy agrees with
# the server on every frame both ran, and ends with 0.
# Needs root; skips (code 77) only where the namespaces cannot be made.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"
NET_TIMEOUT=300

# Names of this run alone, so that runs side by side never meet; the hosts
# are 10.231.0.10 (server), .11 and .12 (clients) on a /24.
NS=cvh$$r$RANDOM
SWITCH=$NS-sw
SUBNET=10.231.0
BROADCAST=$SUBNET.255
SERVER_IP=$SUBNET.10

remove_hosts() {
  local ns pid
  for ns in $(ip netns list 2>/dev/null | awk -v p="$NS-" 'index($1, p) == 1 { print $1 }'); do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
  done
}
trap 'remove_hosts; cleanup' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

skip() { echo "SKIP: $*"; exit 77; }

command -v ip >/dev/null || skip "no ip command (iproute2)"
ip netns add "$SWITCH" 2>"$WORK/netns_err" ||
  skip "no network namespace can be made (as user $(id -un)): $(cat "$WORK/netns_err")"
ip -n "$SWITCH" link add br0 type bridge 2>"$WORK/netns_err" || skip "no bridge can be made: $(cat "$WORK/netns_err")"
ip -n "$SWITCH" link set br0 up
command -v nft >/dev/null || fail "no nft (Debian's nftables): install the tests' dependencies"

# Host i: its end of a veth pair is eth0, the bridge's end p<i>.  A default
# route lets -A* send to 255.255.255.255.
add_host() {  # index
  local host=$NS-h$1
  ip netns add "$host"
  ip -n "$SWITCH" link add "p$1" type veth peer name eth0 netns "$host"
  ip -n "$SWITCH" link set "p$1" master br0 up
  ip -n "$host" link set lo up
  ip -n "$host" addr add "$SUBNET.$((10 + $1))/24" brd + dev eth0
  ip -n "$host" link set eth0 up
  ip -n "$host" route add default dev eth0
}
for i in 0 1 2; do add_host "$i"; done

# Every host's link is up before a game starts (a copy's first datagram
# would otherwise be lost).
for i in 0 1 2; do
  for _ in $(seq 100); do
    ip -n "$NS-h$i" -o link show eth0 | grep -q 'state UP' && break
    sleep 0.1
  done
  ip -n "$NS-h$i" -o link show eth0 | grep -q 'state UP' || fail "host $i's link never came up"
done

# A copy on a host, in a directory of its own with its own transport.cfg
# (the lines given); its exit code lands in <name>/rc.
start_on() {  # host name config answers args...
  local host=$NS-h$1 name=$2 config=$3 answers=$4 dir=$WORK/$2
  shift 4
  mkdir -p "$dir"
  printf "$config" > "$dir/transport.cfg"
  (cd "$dir" && { code=0; printf "$answers" | timeout -k 5 "$NET_TIMEOUT" ip netns exec "$host" \
      "$NET_GAME" --hashes hashes "$@" >out 2>err || code=$?; echo $code >rc; }) &
  COPIES+=("$name")
}

INTERNET_ONLY='[ipx]\ndisable = yes\n'
IPX_TOO="[ipx]\nudp_broadcast = $BROADCAST\n"

# A game of a server on host 0 and clients on hosts 1 and 2, the clients
# given the target text; `driver` is the index both choose (1: the IPX
# driver, after the Internet one); the server then goes on with its choice.
play_game() {  # case config driver target server-args client-args
  local case=$1 config=$2 driver=$3 target=$4 answers
  rm -rf "${WORK:?}"/server "${WORK:?}"/client*
  answers="$driver\n"
  [ "$driver" == 0 ] || answers+="go on\n"
  answers+="\n"  # wait for the second client
  start_on 0 server "$config" "$answers" -m -S -R2 $5
  wait_listening server || fail "$case: the server could not listen: $(cat "$WORK/server/err")"
  [ -n "$target" ] || target=$(ipx_listening_address)
  for i in 1 2; do
    start_on "$i" "client$i" "$config" "$driver\n" -m -C -A"$target" $6
    wait_connected "client$i"
  done
  wait_copies
  for c in client1 client2; do expect_agree server "$c"; done
  echo "ok $case: $(frames_of server) frames on the server, $(frames_of client1) and $(frames_of client2) on the clients"
}

# The server's listening conn is on the IPX driver's default port 1, at the
# network and node its channel reported.
ipx_listening_address() {
  local reported
  reported=$(sed -n 's/^Default local address as reported by transport driver: //p' "$WORK/server/out" | tail -n1)
  [[ $reported == */*:* ]] || fail "the server reported no IPX address: $(cat "$WORK/server/out")"
  echo "${reported%%:*}:1"
}

# The server saw a client come from its own host.
expect_client_from() {  # the start of the client's address
  grep -q "^Connected to $1" "$WORK/server/out" ||
    fail "the server saw no client from $1: $(grep '^Connected' "$WORK/server/out")"
}

play_game by_address "$INTERNET_ONLY" 0 "$SERVER_IP" "--quit-at 80" "--quit-at 40"
expect_client_from "$SUBNET.11:"
expect_client_from "$SUBNET.12:"
grep -q "^Connected to $SERVER_IP:" "$WORK/client1/out" || fail "client1 said: $(cat "$WORK/client1/out")"

play_game broadcast "$INTERNET_ONLY" 0 "*" "--quit-at 80" "--quit-at 40"
expect_client_from "$SUBNET.11:"
grep -q "^Connected to $SERVER_IP:" "$WORK/client2/out" || fail "client2 said: $(cat "$WORK/client2/out")"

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
