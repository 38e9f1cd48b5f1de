#!/usr/bin/env bash
# The set-up dialogue driven through pipes: its exact prompts, the answers
# it takes and refuses, and a clear error and exit code 1 wherever the game
# cannot be set up.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

# Runs one copy to its end in $WORK/<name>; sets RC, OUT and ERR.
run_copy() {  # name answers args...
  local name=$1
  start_copy "$@"
  for _ in $(seq 300); do [ -s "$WORK/$name/rc" ] && break; sleep 0.1; done
  [ -s "$WORK/$name/rc" ] || fail "$name did not end"
  RC=$(cat "$WORK/$name/rc")
  OUT=$(cat "$WORK/$name/out")
  ERR=$(cat "$WORK/$name/err")
  COPIES=()
}
hold_port NOBODY
DRIVERS=$'0: Winsock from Windows (Internet)\n1: Lossy test network (Internet)'
ASK=$'\nChoose driver (0-1): '

# A client: "1x", an empty line, letters, numbers outside the list, then
# " 1 " (blanks around it); the question comes again after each.
run_copy choices '1x\n\nabc\n2\n-1\n 1 \n' -m -C -A127.0.0.1:"$NOBODY" --delay 0 --connect-wait 300
expected=""
for _ in 1 2 3 4 5; do expected+="$DRIVERS$ASK"$'\n'; done
expected+="$DRIVERS${ASK}Trying to connect to 127.0.0.1:$NOBODY"
expect_eq "client transcript" "$expected" "$OUT"
expect_eq "client without server" "1 Error: Unable to connect to server at 127.0.0.1:$NOBODY: no answer in 0.3 seconds (no server listens there, or its game has begun)" "$RC $ERR"

# A client that waits longer says every five seconds that it still tries,
# and how to give up.
run_copy patient '0\n' -m -C -A127.0.0.1:"$NOBODY" --connect-wait 6000
expect_eq "patient client" "0: Winsock from Windows (Internet)
Choose driver (0-0): Trying to connect to 127.0.0.1:$NOBODY
Still trying to connect to 127.0.0.1:$NOBODY (Ctrl+C gives up)" "$OUT"
expect_eq "patient client's end" "1 Error: Unable to connect to server at 127.0.0.1:$NOBODY: no answer in 6 seconds (no server listens there, or its game has begun)" "$RC $ERR"

# The input ends before a valid answer: an error, not the question for ever.
run_copy ended '\n' -m -C --delay 0
expect_eq "client whose input ends" "$DRIVERS$ASK
$DRIVERS$ASK" "$OUT"
expect_eq "its error" "1 Error: The console input has ended before the network set-up was complete" "$RC $ERR"
run_copy closed '' -m -S
expect_eq "server with no input" "1 Error: The console input has ended before the network set-up was complete" "$RC $ERR"

# The address is asked for without -A; a name nobody knows.
run_copy unknown '0\nno-such-host.invalid\n' -m -C --connect-wait 2000
expect_eq "address question" "0: Winsock from Windows (Internet)
Choose driver (0-0): Enter target address: Trying to connect to no-such-host.invalid" "$OUT"
expect_eq "unknown host" "1 Error: Unable to connect to server at no-such-host.invalid: that name or address cannot be found" "$RC $ERR"

# -A* on a host with loopback only: the broadcast has no route, and the
# error says so at once.
if unshare -n true 2>/dev/null; then
  mkdir -p "$WORK/alone"
  net_config "$WORK/alone"
  set +e
  ERR=$(cd "$WORK/alone" && printf '0\n' | timeout 30 unshare -n sh -c \
    'ip link set lo up; exec "$0" -m -C -A* --connect-wait 20000' "$NET_GAME" 2>&1 >/dev/null)
  RC=$?
  set -e
  expect_eq "broadcast without a route" \
    "1 Error: Unable to connect to server at *: the broadcast cannot be sent (Network is unreachable)" \
    "$RC $ERR"
  echo "ok: the broadcast without a route"
else
  echo "skipped: no network namespace can be made here (not root?)"
fi

# Every driver disabled in "transport.cfg".
mkdir -p "$WORK/none"
printf '[internet]\ndisable = yes\n[ipx]\ndisable = yes\n' > "$WORK/none/transport.cfg"
(cd "$WORK/none" && "$NET_GAME" -m -S </dev/null >out 2>err; echo $? >rc) || true
expect_eq "no driver" "1 Error: No network driver is available (are they all disabled in \"transport.cfg\"?)" \
  "$(cat "$WORK/none/rc") $(cat "$WORK/none/err")"

# The server's port is taken by another program: the one holding NOBODY.
mkdir -p "$WORK/taken"
printf '[internet]\nport = %s\n[ipx]\ndisable = yes\n' "$NOBODY" > "$WORK/taken/transport.cfg"
RC=0
ERR=$(cd "$WORK/taken" && printf '0\n' | timeout -k 5 60 "$NET_GAME" -m -S 2>&1 >/dev/null) || RC=$?
expect_eq "port taken" "1 Error: Unable to listen for clients with Winsock from Windows (is its port taken by another program?)" "$RC $ERR"

# The server's driver choice: a wrong answer before any driver is chosen,
# then the second driver; the list closes up; the end of the input then
# goes on (the choice is made) and ends the accepting with one client, who
# connects to the address the server showed, exactly as shown.
start_copy server 'x\n1\n' -m -S -R3 --delay 0 --quit-at 60
wait_listening server
shown=$(sed -n 's/^Default local address as reported by transport driver: //p' "$WORK/server/out")
[[ $shown =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+:$PORT$ ]] || fail "the server showed the address [$shown]"
start_copy client1 '1\n' -m -C -A"$shown" --delay 0 --quit-at 30
wait_copies
expect_agree server client1
expect_eq "server transcript" "$DRIVERS
Choose driver to be initialized (0-1) or enter something else to continue: 
At least one driver must be initialized.

$DRIVERS
Choose driver to be initialized (0-1) or enter something else to continue: 
Initializing driver...

0: Winsock from Windows (Internet)
Choose driver to be initialized (0-0) or enter something else to continue: 
Listening for clients using the following drivers:

Driver: Lossy test network
Class: Internet
Default local address as reported by transport driver: $shown" "$(sed -n '1,17p' "$WORK/server/out")"
grep -q "^Connected to ${shown%:*}:[0-9]* using Lossy test network$" "$WORK/server/out" || fail "accept line: $(cat "$WORK/server/out")"
grep -q "^Connected to ${shown%:*}:[0-9]*$" "$WORK/client1/out" || fail "the client: $(cat "$WORK/client1/out")"
grep -q "^Enter an empty line to listen for another player:$" "$WORK/server/out" || fail "no accept prompt"
echo "ok"
