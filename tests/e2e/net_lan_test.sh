#!/usr/bin/env bash
# A LAN without a gateway (a party with a switch and no router): three
# hosts of their own (net_hosts_lib.sh) that know only their subnet.  The
# clients find the server by -A*, by the subnet's broadcast address and by
# the address the server showed, for either driver; every copy agrees with
# the server on every frame both ran, and ends with 0.  Needs root; skips
# (code 77) only where the namespaces cannot be made.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

NS=netlan$$r$RANDOM
SUBNET=10.232.0
source "$(dirname "$0")/net_hosts_lib.sh"
make_hosts
ip -n "$NS-h1" route show default | grep -q . && fail "host 1 has a default route"

# case, configuration, driver index, target (none: the address shown), and
# the address the server must show (a pattern)
while read -r case config driver target shown; do
  [ "$target" != - ] || target=
  play_game "$case" "${!config}" "$driver" "$target" "--quit-at 50" "--quit-at 25"
  [[ $(shown_address) =~ ^$shown$ ]] || fail "$case: the server showed [$(shown_address)]"
  [ "$driver" != 0 ] || { expect_client_from "$SUBNET.11:"; expect_client_from "$SUBNET.12:"; }
done <<CASES
broadcast        INTERNET_ONLY 0 *            $SERVER_IP:24785
subnet_broadcast INTERNET_ONLY 0 $BROADCAST   $SERVER_IP:24785
shown_internet   INTERNET_ONLY 0 -            $SERVER_IP:24785
shown_ipx        IPX_TOO       1 -            [0-9A-F]{8}/[0-9A-F]{12}:1
CASES
