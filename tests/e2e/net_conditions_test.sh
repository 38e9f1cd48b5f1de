#!/usr/bin/env bash
# Games of a server and two clients over a network that loses, duplicates,
# reorders or delays datagrams (every copy sends through a spoiling driver
# on top of the Internet driver): still in lock-step to the end of each
# copy's round, planes shot down and all, and every copy ends with 0.  The
# cases run side by side.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"
# A spoiled frame waits for the transport's resend (half a second): slow, and
# slower still under the sanitizers on a busy machine.
NET_TIMEOUT=400

conditions=(
  "loss20:--loss 20"
  "duplicates25:--duplicate 25"
  "reordering:--reorder 20"
  "delay100ms:--delay 100"
  "everything:--loss 10 --duplicate 10 --reorder 10 --delay 20"
)

run_case() {  # name spoiling-options
  WORK=$WORK/$1
  mkdir -p "$WORK"
  hold_port PORT
  # The spoiling driver is the second one offered.
  start_game_of 2 "$2 --quit-at 60" "$2 --quit-at 20" 1
  wait_copies
  for c in client1 client2; do expect_agree server "$c"; done
  expect_contacts server 1
  for c in client1 client2; do expect_contacts "$c"; done
  echo "ok $1: $(frames_of server) frames on the server, $(grep "^frames" "$WORK/server/out"), $(grep "^contacts" "$WORK/server/out")"
}

pids=()
for c in "${conditions[@]}"; do
  run_case "${c%%:*}" "${c#*:}" > "$WORK/${c%%:*}.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$WORK/${conditions[$i]%%:*}.log"
done
[ "$failed" == 0 ] || fail "a case failed"
