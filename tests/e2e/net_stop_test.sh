#!/usr/bin/env bash
# A player who stops the game during the network set-up or the exchange
# (SIGINT, SIGTERM, SIGHUP or the close button) is never kept waiting: the
# game ends at once, by the signal, as in single play (net_stop.py).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"
start_xvfb
install_message_stub
GAME=$GAME NET_GAME=$NET_GAME WORK=$WORK timeout -k 5 400 python3 "$(dirname "$0")/net_stop.py"
