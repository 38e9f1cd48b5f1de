#!/usr/bin/env bash
# A client that comes while the server's operator is still deciding whether
# to wait for another player is not turned away: it keeps asking, says so,
# and gets in once the operator answers, well after the 15 s that a copy
# waits for an answer elsewhere.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

# The server's console stays open, its operator silent, until we answer.
mkfifo "$WORK/operator"
mkdir -p "$WORK/server"
net_config "$WORK/server"
release_port "$PORT"  # the server takes it now
(cd "$WORK/server" && { code=0; timeout -k 5 120 "$NET_GAME" --hashes hashes -m -S -R2 --quit-at 60 \
    <"$WORK/operator" >out 2>err || code=$?; echo $code >rc; }) &
exec 3>"$WORK/operator"
printf '0\n' >&3
wait_listening server || fail "the server could not listen"
start_copy client1 '0\n' -m -C -A127.0.0.1:"$PORT" --quit-at 40
wait_connected client1
for _ in $(seq 100); do
  grep -q "^Enter an empty line" "$WORK/server/out" && break
  sleep 0.05
done
start_copy client2 '0\n' -m -C -A127.0.0.1:"$PORT" --quit-at 50
sleep 17
grep -q "^Connected to" "$WORK/client2/out" && fail "client2 got in before the operator answered"
grep -q "^Still trying to connect to 127.0.0.1:$PORT (Ctrl+C gives up)$" "$WORK/client2/out" ||
  fail "client2 did not say it still tries: $(cat "$WORK/client2/out")"
printf '\n' >&3
wait_connected client2
exec 3>&-
COPIES+=(server)
wait_copies
expect_agree server client1
expect_agree server client2
echo "ok: a client that waited for the operator got in"
