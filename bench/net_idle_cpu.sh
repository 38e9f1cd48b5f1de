#!/usr/bin/env bash
# How much of one core a copy uses while it waits on the network: a server
# listening for clients, a client connecting to an address where nobody
# answers, a client waiting for the settings while the server's operator
# decides, a server and a client each waiting in an exchange for a peer that
# stopped (SIGSTOP), and a server that leaves and waits for the last
# acknowledgement of a stopped client.  The copies are the windowless test
# game (net_game in the build directory), whose waits are the game's own;
# their CPU time is read from /proc, as bench/idle_cpu.sh does, but in
# nanoseconds (schedstat, every thread) since a resting copy uses far less
# than the clock ticks of /proc/PID/stat show; the same stretch of time is
# measured for every stage.
# Usage: bench/net_idle_cpu.sh [build directory] [seconds]
# (default 20 seconds; BENCH_SHORT=1 measures 3.)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:-$SRC/build}")
NET_GAME=$BUILD/net_game
SECONDS_MEASURED=${2:-$([ -n "${BENCH_SHORT:-}" ] && echo 3 || echo 20)}
# Longer than any stage waits for, shorter than for ever: a copy still
# there when the script ends is killed anyway.
PATIENCE_MS=600000
READY_SECONDS=60

fail() { echo "net_idle_cpu: $*" >&2; exit 1; }
[ -x "$NET_GAME" ] || fail "no $NET_GAME (build the tests first)"

WORK=$(mktemp -d)
COPIES=()  # name:pid
cleanup() {
  local copy pid
  for copy in "${COPIES[@]}"; do
    pid=${copy#*:}
    kill -KILL "$pid" 2>/dev/null || true
  done
  for copy in "${COPIES[@]}"; do wait "${copy#*:}" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Free UDP ports below the range the system hands out, checked by binding.
read -r -a PORTS < <(python3 -c '
import random, socket
ports = []
while len(ports) < 6:
    port = random.randint(10000, 24700)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("0.0.0.0", port))
        if port not in ports:
            ports.append(port)
    except OSError:
        pass
    s.close()
print(*ports)')
[ ${#PORTS[@]} == 6 ] || fail "no free ports"

# Starts a copy in $WORK/<name>; its console reads from a pipe that stays
# open (an operator who does not answer yet), fed with the answers first.
start() {  # name port answers args...
  local name=$1 port=$2 answers=$3 dir=$WORK/$1
  shift 3
  mkdir -p "$dir"
  printf '[internet]\nport = %s\n[ipx]\ndisable = yes\n' "$port" >"$dir/transport.cfg"
  mkfifo "$dir/console"
  (cd "$dir" && exec "$NET_GAME" --hashes hashes "$@" <console >out 2>err) &
  COPIES+=("$name:$!")
  exec {fd}<>"$dir/console"  # opened both ways: never blocks
  printf '%b' "$answers" >&"$fd"
}

pid_of() {  # name
  local copy
  for copy in "${COPIES[@]}"; do [ "${copy%%:*}" != "$1" ] || { echo "${copy#*:}"; return; }; done
  fail "no copy $1"
}

running() { [ -r "/proc/$(pid_of "$1")/stat" ]; }
stopped() { [ "$(sed 's/.*) //' "/proc/$(pid_of "$1")/stat" | cut -d' ' -f1)" == T ]; }
says() { grep -q "$2" "$WORK/$1/out" 2>/dev/null; }

ready() {  # what check args...
  local what=$1
  shift
  for _ in $(seq $((READY_SECONDS * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  fail "$what: not there after $READY_SECONDS s ($*)"
}

# shellcheck disable=SC2086  # the extra options are words of their own
game_of() {  # name port server-args client-args
  start "$1_server" "$2" "0\n" -m -S -R1 --paced --peer-wait $PATIENCE_MS $3
  ready "$1 server" says "$1_server" "Default local address"
  start "$1_client" "$2" "0\n" -m -C -A127.0.0.1:"$2" --paced --peer-wait $PATIENCE_MS $4
}

{
  start listening "${PORTS[0]}" "0\n" -m -S
  start connecting "${PORTS[1]}" "0\n" -m -C -A127.0.0.1:"${PORTS[1]}" --connect-wait $PATIENCE_MS
  start operator "${PORTS[2]}" "0\n" -m -S
  ready "operator's server" says operator "Default local address"
  start settings "${PORTS[2]}" "0\n" -m -C -A127.0.0.1:"${PORTS[2]}"
  game_of stalled "${PORTS[3]}" "" "--freeze-at 20"
  game_of silent "${PORTS[4]}" "--freeze-at 20" ""
  # Words every other frame (-y2): the client stops once its word of frame
  # 20 has gone, before it takes the relay in, and the server leaves after
  # frame 21 with that relay still unacknowledged: it waits for the client.
  game_of leaving "${PORTS[5]}" "-y2 --max-frames 21" "--freeze-waiting-at 20"
}

ready "the listening server" says listening "Default local address"
ready "the connecting client" running connecting
ready "the client waiting for its settings" says operator "^Connected to"
ready "the stalled game's client" stopped stalled_client
ready "the silent game's server" stopped silent_server
ready "the leaving game's client" stopped leaving_client
sleep 1  # each copy is in its wait now

cpu_ns() {  # pid -> time run on a CPU by all its threads, in nanoseconds
  cat "/proc/$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d\n", sum }'
}
[ -r /proc/self/schedstat ] || fail "no /proc/PID/schedstat on this system"

STAGES=(
  "listening:server listening for clients"
  "connecting:client connecting (nobody answers)"
  "settings:client waiting for the settings"
  "stalled_server:server in an exchange, its client stopped"
  "silent_client:client in an exchange, its server stopped"
  "leaving_server:server leaving, its client stopped"
)
declare -A BEFORE=()
for stage in "${STAGES[@]}"; do
  name=${stage%%:*}
  running "$name" || fail "$name ended before it was measured: $(tail -n 5 "$WORK/$name/out" "$WORK/$name/err")"
  BEFORE[$name]=$(cpu_ns "$(pid_of "$name")")
done
sleep "$SECONDS_MEASURED"
for stage in "${STAGES[@]}"; do
  name=${stage%%:*}
  running "$name" || fail "$name ended while it was measured: $(tail -n 3 "$WORK/$name/err")"
  after=$(cpu_ns "$(pid_of "$name")")
  awk -v s="${stage#*:}" -v d=$((after - BEFORE[$name])) -v n="$SECONDS_MEASURED" \
    'BEGIN { printf "%-44s %5.2f %% of one core\n", s, 100 * d / 1e9 / n }'
done
