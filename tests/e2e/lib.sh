# Shared helpers for the end-to-end tests; sourced, with $1 the game binary.
set -euo pipefail
GAME=$(realpath "$1")
SRC=$(realpath "$2")
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  ! declare -F release_ports >/dev/null || release_ports
  rm -rf "$WORK"
}
trap cleanup EXIT
# Leaks inside the library are not ours to judge here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
unset DISPLAY

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every process this shell started, and theirs, deepest first.
descendants() {  # pid
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}

# For scripts that leave things running (the benchmarks): whatever way the
# script ends, nothing it started lives on, and a stop signal ends it.
stop_everything_at_exit() {
  trap 'kill $(descendants $$) 2>/dev/null || true; cleanup' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
# The same for a part of such a script run in the background: once it is
# gone, what it left running is no longer found under the script.
stop_own_processes_at_exit() {
  trap "kill \$(descendants $BASHPID) 2>/dev/null || true" EXIT
}

expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}

# An X server of our own even when several tests start at once: the server
# itself claims a free display number and tells us which.
start_xvfb() {
  local fifo=$WORK/displayfd n=
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 10 n <"$fifo" || true
  [ -n "$n" ] || fail "no Xvfb display could be started"
  export DISPLAY=:$n
  # The first client makes the server build its keymap: let that happen now.
  timeout 30 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the X server on :$n does not answer"
}

# A stand-in for the message window program: keeps each text in a file of
# its own (messages/1, messages/2, ...) and returns at once.
install_message_stub() {
  mkdir -p "$WORK/bin" "$WORK/messages"
  cat > "$WORK/bin/xmessage" <<STUB
#!/usr/bin/env bash
for last; do :; done
n=\$(( \$(ls "$WORK/messages" | wc -l) + 1 ))
printf '%s' "\$last" > "$WORK/messages/\$n"
exit 101  # the OK button
STUB
  chmod +x "$WORK/bin/xmessage"
  export PATH="$WORK/bin:$PATH"
}

# The game runs from a directory of its own, as from the repository root.
run_game() {  # args... ; sets OUT, RC
  set +e
  OUT=$(cd "$WORK" && timeout 60 "$GAME" "$@" </dev/null 2>"$WORK/stderr")
  RC=$?
  set -e
}

# --- playing in a window -------------------------------------------------

# Starts the game in the background; sets GAME_PID, the game's own process,
# so a signal sent to it reaches the game.  Its output lands in out and
# stderr, its exit code in rc, of its directory ($WORK unless --dir names
# another).  --display names its X display (default $DISPLAY), --answers
# what its console reads (default nothing, from /dev/null), --env an option
# for env (as --default-signal=INT) and --redirect more redirections for it.
# It is stopped after two minutes.
declare -A GAME_STARTS=()
start_game() {  # [--dir D] [--display :N] [--answers TEXT] [--env OPTION]... [--redirect R] args...
  local start dir=$WORK display=${DISPLAY:-} answers= redirect= envs=() input='</dev/null'
  printf -v start '%q ' "$@"
  while :; do
    case ${1:-} in
      --dir) dir=$2 ;;
      --display) display=$2 ;;
      --answers) answers=$2 input= ;;
      --env) envs+=("$2") ;;
      --redirect) redirect=$2 ;;
      *) break ;;
    esac
    shift 2
  done
  GAME_STARTS[$dir]=$start
  mkdir -p "$dir"
  rm -f "$dir/rc" "$dir/pid"
  (cd "$dir" && export DISPLAY=$display && {
    printf "$answers" | (echo $BASHPID >pid
      eval "exec env ${envs[*]} \"\$GAME\" \"\$@\" $input >out 2>stderr $redirect") &
    game=$!
    for _ in $(seq 100); do [ -s pid ] && break; sleep 0.02; done
    # The watchdog goes with the game: nothing of it outlives the test.
    { timeout 120 tail --pid="$(cat pid)" -f /dev/null ||
        { kill -TERM "$(cat pid)"; sleep 5; kill -KILL "$(cat pid)"; }; } </dev/null >/dev/null 2>&1 &
    rc=0; wait "$game" || rc=$?; echo $rc >rc; }) &
  for _ in $(seq 100); do [ -s "$dir/pid" ] && break; sleep 0.02; done
  GAME_PID=$(cat "$dir/pid")
}

# Waits for the window of the game started in a directory (default $WORK);
# sets WINDOW.
# (No pipe from cat: grep -q ends at the first match, cat may then die of
# SIGPIPE, and with pipefail the refusal would go unseen.)
display_refused() {  # directory
  grep -qs 'no display to open a window on' "$1/stderr" "$1/out" "$WORK"/messages/*
}

find_window() {  # [directory]
  local dir=${1:-$WORK} attempt=1
  WINDOW=
  for _ in $(seq 300); do
    WINDOW=$(xdotool search --name '^corvane3$' 2>/dev/null | head -n1 || true)
    [ -n "$WINDOW" ] && break
    if [ -s "$dir/rc" ]; then
      # A fresh Xvfb on a loaded machine now and then refuses the game's
      # first connection; that is the test machine's fault, so try again.
      if [ "$attempt" -lt 3 ] && display_refused "$dir"; then
        attempt=$((attempt + 1))
        rm -f "$WORK"/messages/*
        eval "start_game ${GAME_STARTS[$dir]}"
        continue
      fi
      break
    fi
    sleep 0.1
  done
  if [ -z "$WINDOW" ]; then
    echo "windows: $(xdotool search --name . getwindowname %@ 2>&1 | tr '\n' ' ')" >&2
    echo "display $DISPLAY, server $XVFB_PID alive: $(kill -0 "$XVFB_PID" 2>/dev/null && echo yes || echo no), game $GAME_PID" >&2
    ps -o pid,ppid,stat,wchan:24,etime,args --ppid "$GAME_PID" >&2 || true
    ps -o pid,ppid,stat,wchan:24,etime,args -p "$GAME_PID,$XVFB_PID" >&2 || true
    fail "the game's window never appeared (exit code $(cat "$dir/rc" 2>/dev/null)): $(cat "$dir/stderr" "$dir/out" "$WORK"/messages/* 2>/dev/null)"
  fi
}

# Waits for the game's window and gives it the keyboard; sets WINDOW.
focus_game() {  # [directory]
  find_window "$@"
  # A window found may not be shown yet, and cannot take the focus until it is.
  local _
  for _ in $(seq 100); do
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null && return 0
    sleep 0.1
  done
  xdotool windowfocus --sync "$WINDOW"
}

# Holds a key long enough for the game to see it (xdotool key names).
press() {  # key [seconds held]
  xdotool keydown "$1"
  sleep "${2:-0.15}"
  xdotool keyup "$1"
  sleep 0.1
}

# The game's 640x480 picture (the window sits at the display's corner);
# also kept in $E2E_SHOTS when that names a directory.
screenshot() {  # name -> $WORK/name.png
  import -window root -crop 640x480+0+0 +repage "$WORK/$1.png"
  if [ -n "${E2E_SHOTS:-}" ]; then cp "$WORK/$1.png" "$E2E_SHOTS/$(basename "$0" .sh)-$1.png"; fi
}

# Distinct rows of a box that hold a colour (#RRGGBB), counted downward.
rows_with() {  # image colour x y w h
  convert "$WORK/$1.png" -crop "$5x$6+$3+$4" +repage txt:- |
    awk -v c="$2" -v y0="$4" 'index($0, c) { split($1, p, "[,:]"); print p[2] + y0 }' | sort -nu
}

# Distinct columns of a box that hold a colour.
columns_with() {  # image colour x y w h
  convert "$WORK/$1.png" -crop "$5x$6+$3+$4" +repage txt:- |
    awk -v c="$2" -v x0="$3" 'index($0, c) { split($1, p, "[,:]"); print p[1] + x0 }' | sort -nu
}

# How many pixels of a box hold a colour.
count_colour() {  # image colour x y w h
  convert "$WORK/$1.png" -crop "$5x$6+$3+$4" +repage txt:- | grep -c "$2" || true
}

# Waits up to the given seconds for the game to end; sets RC (empty: still running).
wait_game() {  # seconds
  local i
  RC=
  for i in $(seq $(( $1 * 10 ))); do
    if [ -s "$WORK/rc" ]; then RC=$(cat "$WORK/rc"); return 0; fi
    sleep 0.1
  done
}

# Ends a game that outlived its test.
# A game that has not gone within five seconds of SIGTERM (stuck in a
# message window, say) is killed outright: the next game of the test must
# not start beside it.
stop_game() {
  [ -n "${GAME_PID:-}" ] || return 0
  kill "$GAME_PID" 2>/dev/null || return 0
  local i
  for i in $(seq 50); do
    kill -0 "$GAME_PID" 2>/dev/null || return 0
    sleep 0.1
  done
  pkill -KILL -P "$GAME_PID" 2>/dev/null || true
  kill -KILL "$GAME_PID" 2>/dev/null || true
}


# What the sound library plays goes to $WORK/capture.wav instead of a sound
# card, in real time.  Extra lines for the library's [sound] section may be
# given (as "patches = ...").
use_sound_capture() {
  mkdir -p "$WORK/sound"
  cat > "$WORK/sound/asound.conf" <<CONF
pcm.!default { type plug; slave { pcm "capturefile"; format S16_LE } }
pcm.capturefile { type file; slave.pcm { type null }; file "$WORK/capture.wav"; format "wav" }
CONF
  { echo "[sound]"; echo "alsa_fragsize = 441"; for line; do echo "$line"; done; } > "$WORK/sound/allegro.cfg"
  export ALSA_CONFIG_PATH="$WORK/sound/asound.conf" ALLEGRO="$WORK/sound" HOME="$WORK/sound"
  rm -f "$WORK/capture.wav"
}

# A patch set for the library's software synthesizer, from freepats.
freepats_patches() {  # prints the patches file, or fails when there is none
  [ -f /etc/timidity/freepats.cfg ] && [ -d /usr/share/midi/freepats/Tone_000 ] || return 1
  mkdir -p "$WORK/patches"
  grep -v '^dir' /etc/timidity/freepats.cfg > "$WORK/patches/default.cfg"
  ln -sfn /usr/share/midi/freepats/Tone_000 "$WORK/patches/Tone_000"
  ln -sfn /usr/share/midi/freepats/Drum_000 "$WORK/patches/Drum_000"
  echo "$WORK/patches/default.cfg"
}

# The radar's top line spans the whole width once a game is on screen.
radar_line() {  # image
  [ "$(count_colour "$1" '#00FF00' 0 461 640 1)" == 640 ]
}

# Takes screenshots until the check passes or the seconds run out; a loaded
# machine may draw late.  The check is a command given the picture's name
# before its own arguments.
shot_until() {  # name seconds check [args...]
  local name=$1 seconds=$2 check=$3 i
  shift 3
  for i in $(seq $(( seconds * 4 ))); do
    screenshot "$name"
    "$check" "$name" "$@" 2>/dev/null && return 0
    sleep 0.25
  done
  return 1
}

# Takes screenshots until two in a row are the same: the picture is still.
shot_settled() {  # name
  local i
  screenshot "$1"
  for i in $(seq 40); do
    sleep 0.25
    cp "$WORK/$1.png" "$WORK/$1.before.png"
    screenshot "$1"
    cmp -s "$WORK/$1.png" "$WORK/$1.before.png" && return 0
  done
}

# --- listening to the real game --------------------------------------------

# How many milliseconds of sound the capture holds so far (its header gives
# the rate and the channels; 16-bit samples).
capture_ms() {
  local f=$WORK/capture.wav size channels rate
  [ -s "$f" ] || { echo 0; return; }
  size=$(stat -c %s "$f")
  channels=$(od -A n -t u2 -j 22 -N 2 "$f" | tr -d ' ')
  rate=$(od -A n -t u4 -j 24 -N 4 "$f" | tr -d ' ')
  [ "${rate:-0}" -gt 0 ] && [ "${channels:-0}" -gt 0 ] || { echo 0; return; }
  echo $(( (size - 44) * 1000 / (rate * channels * 2) ))
}

# Waits until the capture holds the given milliseconds; the sound runs in
# real time, so this also waits for the game, however loaded the machine.
wait_capture() {  # ms [seconds at most]
  local i
  for i in $(seq $(( ${2:-60} * 20 ))); do
    [ "$(capture_ms)" -ge "$1" ] && return 0
    [ -s "$WORK/rc" ] && break
    sleep 0.05
  done
  fail "the capture never reached $1 ms (it holds $(capture_ms) ms)"
}

# The pieces of the capture heard between two times (ms): "start length Hz
# peak" of each tone or noise overlapping the window.
heard_between() {  # from-ms to-ms
  "$(dirname "$GAME")/sound_probe" segments "$WORK/capture.wav" |
    awk -v a="$1" -v b="$2" '($5 > 0 || $7 > 0.002) && $1 < b && $1 + $3 > a { print $1, $3, $5, $7 }'
}

# Waits until the pieces heard since a time (as heard_between prints them)
# pass a check, given them as its first argument.  The game answers a key
# when the machine lets it: a test waits for the sound, not for a time.
wait_heard() {  # from-ms seconds check [args...]
  local from=$1 seconds=$2 check=$3 i
  shift 3
  for i in $(seq $(( seconds * 5 ))); do
    "$check" "$(heard_between "$from" 999999999)" "$@" && return 0
    [ -s "$WORK/rc" ] && break
    sleep 0.2
  done
  return 1
}

# The real game in a window, heard through the capture, for the sound tests.
listen_to_game() {
  use_sound_probe
  start_xvfb
  install_message_stub
  trap 'stop_game; cleanup' EXIT
  use_sound_capture
}

# Radar dots of a colour that stand at least two rows above the ground
# profile of their column: things in the air.  A dot is a lone pixel, so
# pixels with a neighbour of the colour (a picture from the view drawn over
# the strip) do not count.  One "x y" a line.
airborne_on_radar() {  # image colour
  convert "$WORK/$1.png" -crop 300x16+313+464 +repage txt:- |
    awk -v c="$2" '
      { split($1, p, "[,:]"); x = p[1]; y = p[2] }
      index($0, "#00FF00") { if (!(x in top) || y < top[x]) top[x] = y }
      index($0, c) { n++; px[n] = x; py[n] = y; lit[x "," y] = 1 }
      END {
        for (i = 1; i <= n; i++) {
          x = px[i]; y = py[i]; alone = 1
          for (a = -1; a <= 1; a++) for (b = -1; b <= 1; b++)
            if ((a || b) && ((x + a) "," (y + b)) in lit) alone = 0
          if (alone && (x in top) && y < top[x] - 2) print x + 313, y + 464
        }
      }'
}

# The sound probe built beside the game: plays sounds through the game's own
# code and measures captures.  probe runs it in $WORK/run, setting OUT and RC.
use_sound_probe() {
  PROBE=$(dirname "$GAME")/sound_probe
  [ -x "$PROBE" ] || fail "no sound probe beside $GAME"
  mkdir -p "$WORK/run"
}
probe() {  # args... ; sets OUT, RC
  set +e
  OUT=$(cd "$WORK/run" && timeout 60 "$PROBE" "$@" 2>"$WORK/stderr")
  RC=$?
  set -e
}
