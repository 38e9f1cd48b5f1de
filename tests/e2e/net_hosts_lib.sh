# Hosts of their own for network tests: network namespaces joined by a
# bridge (itself in a namespace, with the bridge's packet filter), so the
# datagrams really cross a network.  Sourced after lib.sh and net_lib.sh,
# with NS (a name of this run alone) and SUBNET (the first three numbers of
# a /24) set; the hosts are $SUBNET.10 (the server), .11 and .12.
# Needs root; skips (code 77) only where the namespaces cannot be made.
NET_TIMEOUT=300
SWITCH=$NS-sw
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

# The switch and hosts 0, 1 and 2: host i's end of a veth pair is eth0, the
# bridge's end p<i>.  With "gateway" every host has a default route (as a
# LAN with a router has); without it the LAN knows only its own subnet.
make_hosts() {  # [gateway]
  local i host
  command -v ip >/dev/null || skip "no ip command (iproute2)"
  ip netns add "$SWITCH" 2>"$WORK/netns_err" ||
    skip "no network namespace can be made (as user $(id -un)): $(cat "$WORK/netns_err")"
  ip -n "$SWITCH" link add br0 type bridge 2>"$WORK/netns_err" || skip "no bridge can be made: $(cat "$WORK/netns_err")"
  ip -n "$SWITCH" link set br0 up
  command -v nft >/dev/null || fail "no nft (Debian's nftables): install the tests' dependencies"
  for i in 0 1 2; do
    host=$NS-h$i
    ip netns add "$host"
    ip -n "$SWITCH" link add "p$i" type veth peer name eth0 netns "$host"
    ip -n "$SWITCH" link set "p$i" master br0 up
    ip -n "$host" link set lo up
    ip -n "$host" addr add "$SUBNET.$((10 + i))/24" brd + dev eth0
    ip -n "$host" link set eth0 up
    [ "${1:-}" != gateway ] || ip -n "$host" route add default dev eth0
  done
  # Every host's link is up before a game starts (a copy's first datagram
  # would otherwise be lost).
  for i in 0 1 2; do
    for _ in $(seq 100); do
      ip -n "$NS-h$i" -o link show eth0 | grep -q 'state UP' && break
      sleep 0.1
    done
    ip -n "$NS-h$i" -o link show eth0 | grep -q 'state UP' || fail "host $i's link never came up"
  done
}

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

# The address the server showed for its clients, exactly as shown.
shown_address() {
  sed -n 's/^Default local address as reported by transport driver: //p' "$WORK/server/out" | tail -n1
}

# A game of a server on host 0 and clients on hosts 1 and 2, the clients
# given the target text (none: the address the server showed); `driver` is
# the index both choose (1: the IPX driver, after the Internet one); the
# server then goes on with its choice.
play_game() {  # case config driver target server-args client-args
  local case=$1 config=$2 driver=$3 target=$4 answers
  rm -rf "${WORK:?}"/server "${WORK:?}"/client*
  answers="$driver\n"
  [ "$driver" == 0 ] || answers+="go on\n"
  answers+="\n"  # wait for the second client
  start_on 0 server "$config" "$answers" -m -S -R2 $5
  wait_listening server || fail "$case: the server could not listen: $(cat "$WORK/server/err")"
  [ -n "$target" ] || target=$(shown_address)
  [ -n "$target" ] || fail "$case: the server showed no address: $(cat "$WORK/server/out")"
  for i in 1 2; do
    start_on "$i" "client$i" "$config" "$driver\n" -m -C -A"$target" $6
    wait_connected "client$i"
  done
  wait_copies
  for c in client1 client2; do expect_agree server "$c"; done
  echo "ok $case: $(frames_of server) frames on the server, $(frames_of client1) and $(frames_of client2) on the clients"
}

# The server saw a client come from its own host.
expect_client_from() {  # the start of the client's address
  grep -q "^Connected to $1" "$WORK/server/out" ||
    fail "the server saw no client from $1: $(grep '^Connected' "$WORK/server/out")"
}
