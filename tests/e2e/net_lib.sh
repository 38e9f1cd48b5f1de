# Helpers for the network tests: copies of the windowless test game
# (net_game, beside the game binary) run as processes on loopback, each in
# a directory of its own with a "transport.cfg" naming the test's port.
NET_GAME=$(dirname "$GAME")/net_game
[ -x "$NET_GAME" ] || fail "no $NET_GAME"
COPIES=()
# A copy named here runs that program instead, another build's net_game.
declare -A NET_GAME_OF=()

# UDP ports the test keeps bound until a server of its own takes them
# (start_copy lets go of $PORT when it starts one).  They come from below
# the range the system hands out for port 0, so no other program is given
# one between the letting go and the server's bind; the bind while held keeps
# other tests, of this run or another, from picking the same.  A held port
# also stands for one where nobody answers.
declare -A PORT_HOLDERS=()
hold_port() {  # variable to set
  local parent=$BASHPID fifo=$WORK/port.$BASHPID.$RANDOM number=
  mkfifo "$fifo"
  python3 -c '
import ctypes, os, random, signal, socket, sys
ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # goes with the test that holds it
if os.getppid() != int(sys.argv[1]):
    sys.exit(0)
for _ in range(1000):
    port = random.randint(10000, 24700)  # below the port 0 range and the game ports
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("0.0.0.0", port))
        break
    except OSError:
        s.close()
else:
    sys.exit(1)
print(port, flush=True)
sys.stdout.close()
signal.pause()' "$parent" >"$fifo" &
  local holder=$!
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || fail "no port could be held"
  PORT_HOLDERS[$number]=$holder
  printf -v "$1" '%s' "$number"
}
release_port() {  # number
  local holder=${PORT_HOLDERS[$1]:-}
  [ -n "$holder" ] || return 0
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  unset "PORT_HOLDERS[$1]"
}
release_ports() {
  local number
  for number in "${!PORT_HOLDERS[@]}"; do release_port "$number"; done
}
hold_port PORT

# The test's port for the Internet driver; the IPX driver stays out, so the
# drivers offered are the Internet driver and, with spoiling options, the
# spoiling one after it.
net_config() {  # directory
  printf '[internet]\nport = %s\n[ipx]\ndisable = yes\n' "$PORT" > "$1/transport.cfg"
}

# Starts a copy in $WORK/<name>, its console answers piped in; its exit
# code lands in <name>/rc.
start_copy() {  # name answers args...
  local name=$1 answers=$2 dir=$WORK/$1 program=${NET_GAME_OF[$1]:-$NET_GAME}
  shift 2
  mkdir -p "$dir"
  net_config "$dir"
  local arg
  for arg; do [ "$arg" != -S ] || release_port "$PORT"; done
  (cd "$dir" && { code=0; printf "$answers" | timeout -k 5 "${NET_TIMEOUT:-120}" "$program" \
      --hashes hashes "$@" >out 2>err || code=$?; echo $code >rc; }) &
  COPIES+=("$name")
}

# Waits until the server listens; fails when it stopped, unless its port was
# taken (then 1).
wait_listening() {  # name
  for _ in $(seq 200); do
    [ -s "$WORK/$1/rc" ] && break
    # Listening once the local address is out and the port was not refused.
    if grep -q "Default local address" "$WORK/$1/out" 2>/dev/null; then
      sleep 0.1
      grep -q "port taken" "$WORK/$1/err" 2>/dev/null || return 0
      return 1
    fi
    sleep 0.05
  done
  grep -q "port taken" "$WORK/$1/err" 2>/dev/null && return 1
  fail "$1 never listened: $(cat "$WORK/$1/out" "$WORK/$1/err" 2>/dev/null)"
}

# Waits until a copy is connected (its dialogue is over).
wait_connected() {  # name
  for _ in $(seq 400); do
    grep -q "^Connected to" "$WORK/$1/out" 2>/dev/null && return 0
    [ -s "$WORK/$1/rc" ] && break
    sleep 0.05
  done
  fail "$1 never connected: $(cat "$WORK/$1/out" "$WORK/$1/err" 2>/dev/null)"
}

# Starts a server and clients, one after another; the server is "server",
# the clients "client1", "client2", ...
# With a driver answer other than 0 the server is also told to go on after it
# (another driver is still offered then).
start_game_of() {  # clients "server args" "client args" [driver answer]
  local clients=$1 server_args=$2 client_args=$3 answer=${4:-0} lines i
  lines="$answer\n"
  [ "$answer" == 0 ] || lines+="go on\n"
  for ((i = 1; i < clients; i++)); do lines+="\n"; done
  # The port was free when chosen; another program may have taken it since.
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    start_copy server "$lines" -m -S -R"$clients" $server_args
    wait_listening server && break
    COPIES=()
    hold_port PORT
    rm -rf "$WORK/server"
  done
  wait_listening server || fail "the server could not listen: $(cat "$WORK/server/err")"
  for ((i = 1; i <= clients; i++)); do
    # shellcheck disable=SC2086
    start_copy "client$i" "$answer\n" -m -C -A127.0.0.1:"$PORT" $client_args
    wait_connected "client$i"
  done
}

# A server and two clients, of which client1 ends its process at frame 50
# without a word; once the two that stay have ended, every exit code is
# checked and every frame the copies shared must agree.
play_with_a_vanishing_client() {  # "args of all" "server args" "client2 args" seconds
  # shellcheck disable=SC2086
  {
    start_copy server "0\n\n" -m -S -R2 $1 $2
    wait_listening server
    start_copy client1 "0\n" -m -C -A127.0.0.1:"$PORT" $1 --vanish-at 50
    wait_connected client1
    start_copy client2 "0\n" -m -C -A127.0.0.1:"$PORT" $1 $3
    wait_connected client2
  }
  for _ in $(seq $(($4 * 10))); do
    [ -s "$WORK/server/rc" ] && [ -s "$WORK/client2/rc" ] && break
    sleep 0.1
  done
  expect_eq "the vanished client's code" 3 "$(cat "$WORK/client1/rc")"
  expect_eq "the server's code" 0 "$(cat "$WORK/server/rc")"
  expect_eq "the other client's code" 0 "$(cat "$WORK/client2/rc")"
  expect_agree server client2
  expect_agree server client1
}

# Waits for every copy and checks its exit code.
wait_copies() {  # [expected code, default 0]
  local name
  for name in "${COPIES[@]}"; do
    for _ in $(seq $(( (${NET_TIMEOUT:-120} + 10) * 10 ))); do
      [ -s "$WORK/$name/rc" ] && break
      sleep 0.1
    done
  done
  for name in "${COPIES[@]}"; do
    [ -s "$WORK/$name/rc" ] || fail "$name did not end: $(cat "$WORK/$name/out" "$WORK/$name/err")"
    expect_eq "exit code of $name ($(tail -n 3 "$WORK/$name/err" | tr '\n' ' '))" "${1:-0}" \
      "$(cat "$WORK/$name/rc")"
  done
  COPIES=()
}

# Frames that two copies both ran, and how many of them differ.
common_frames() { join <(sort "$WORK/$1/hashes") <(sort "$WORK/$2/hashes") | wc -l; }
differing_frames() { join <(sort "$WORK/$1/hashes") <(sort "$WORK/$2/hashes") | awk '$2 != $3' | wc -l; }
frames_of() { wc -l < "$WORK/$1/hashes"; }

# Every frame that both copies ran is the same world on both; the copy that
# ended first ran no frame the other did not (the other may go on alone).
expect_agree() {  # reference copy
  local a b shorter
  a=$(frames_of "$1")
  b=$(frames_of "$2")
  [ "$b" -gt 0 ] || fail "$2 ran no frame"
  shorter=$((a < b ? a : b))
  expect_eq "frames that $1 and $2 both ran" "$shorter" "$(common_frames "$1" "$2")"
  expect_eq "frames where $2 and $1 differ" 0 "$(differing_frames "$1" "$2")"
}

# The game a copy ran had shapes that met: objects touched one another, and
# with planes shot down when asked, as its own world counted them.  Copies
# whose shapes never meet agree on every frame as well.
expect_contacts() {  # copy [planes shot down at least, default 0]
  local line objects shot
  line=$(grep "^contacts " "$WORK/$1/out") || fail "$1 counted no contacts: $(cat "$WORK/$1/out")"
  read -r _ objects _ _ _ _ _ _ shot <<<"$line"
  [ "$objects" -gt 0 ] || fail "$1: nothing touched anything ($line)"
  [ "$shot" -ge "${2:-0}" ] || fail "$1: fewer than ${2:-0} planes shot down ($line)"
}
