# Shared helpers for the end-to-end tests; sourced, with $1 the game binary.
set -euo pipefail
GAME=$(realpath "$1")
SRC=$(realpath "$2")
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# Leaks inside the library are not ours to judge here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
unset DISPLAY

fail() { echo "FAIL: $*" >&2; exit 1; }

expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}

# A private X server; it picks a free display number itself, so tests can
# run side by side.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$WORK/display" ]; then
      export DISPLAY=:$(head -n1 "$WORK/display")
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no Xvfb display could be started"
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
