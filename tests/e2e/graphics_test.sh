#!/usr/bin/env bash
# The game's window under a real X server, and -F writing the built-in pictures.
source "$(dirname "$0")/lib.sh"

start_xvfb
install_message_stub
# The folders as a fresh checkout has them, each with its README.
cp -r "$SRC/data" "$WORK/data"
pictures() { find "$WORK/data/images" -name '*.pcx' | wc -l; }

# Runs the game until it ends by itself, or stops it once it has had time to
# start up (a game that plays on never ends by itself). Sets RC.
run_game_for_a_while() {  # args...
  start_game "$@"
  find_window
  wait_game 10
  [ -n "$RC" ] && return 0
  kill "$GAME_PID" 2>/dev/null || true
  wait_game 30
  [ -n "$RC" ] || fail "the game did not end when told to: $(cat "$WORK/stderr")"
}

# Every window created on the display is logged, however short its life.
xev -root -event substructure >"$WORK/xev.log" 2>&1 &
XEV_PID=$!
sleep 0.5

run_game_for_a_while -F -s -k
[ "$RC" -eq 0 ] || [ "$RC" -eq 143 ] || fail "first run ended with $RC: $(cat "$WORK/stderr") $(cat "$WORK/messages"/* 2>/dev/null)"
sleep 0.5
kill "$XEV_PID" 2>/dev/null || true
grep -q 'width 640, height 480' "$WORK/xev.log" || fail "no window was sized 640x480"
grep -q 'MapNotify' "$WORK/xev.log" || fail "no window was shown"

# The 85 pictures that have a file of their own, at their screen sizes.
expect_eq "pictures written" 85 "$(pictures)"
cmp -s "$SRC/data/images/README.md" "$WORK/data/images/README.md" || fail "the folder's README was touched"
grep -q README "$WORK/stderr" && fail "the folder's README was taken for a picture: $(cat "$WORK/stderr")"
for entry in plan0000:32x32 plan0001:32x32 plan1000:32x32 bomb0000:16x16 bomb1000:16x16 \
             targ1330:32x32 debr1000:32x32 frag2700:16x16 fina1300:32x32 fall1100:32x32 \
             floc1000:32x32 bird0000:8x4 bird1000:8x4 ox1000:32x32 pixe0000:1x1 pixe2000:1x1; do
  name=${entry%%:*}
  [ -f "$WORK/data/images/$name.pcx" ] || fail "$name.pcx not written"
  expect_eq "$name size" "${entry#*:}" "$(identify -format '%wx%h' "$WORK/data/images/$name.pcx")"
done
[ ! -e "$WORK/data/images/plan0010.pcx" ] || fail "a turned copy was written"

# The pictures are what the game draws: the white pixel is white, and the
# plane has team 1's cyan.
expect_eq "white pixel" "255,255,255" "$(convert "$WORK/data/images/pixe0000.pcx" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)"
convert "$WORK/data/images/plan0000.pcx" -unique-colors txt: | grep -qi '#00FFFF' || fail "the team-1 plane shows no cyan"
convert "$WORK/data/images/plan1000.pcx" -unique-colors txt: | grep -qi '#FF00FF' || fail "the team-2 plane shows no magenta"

# A second run reads them all and writes none of them again.
touch -d '2001-01-01 00:00' "$WORK/data/images"/*.pcx
before=$(cd "$WORK/data/images" && md5sum *.pcx | md5sum)
run_game_for_a_while -F -s -k
[ "$RC" -eq 0 ] || [ "$RC" -eq 143 ] || fail "second run ended with $RC"
expect_eq "pictures after the second run" 85 "$(pictures)"
expect_eq "nothing rewritten" 0 "$(find "$WORK/data/images" -name '*.pcx' -newermt '2001-01-02' | wc -l)"
expect_eq "contents kept" "$before" "$(cd "$WORK/data/images" && md5sum *.pcx | md5sum)"

# A damaged picture is no failure: the game starts with the built-in one.
printf 'not a picture' > "$WORK/data/images/plan0000.pcx"
cp "$WORK/data/images/plan0001.pcx" "$WORK/data/images/palette.pcx"
printf '\x0a\x05\x01\x08\x00\x00\x00\x00\xff\xff\xff\xff' | dd of="$WORK/data/images/palette.pcx" conv=notrunc status=none
head -c 100 "$WORK/data/images/targ0000.pcx" > "$WORK/cut" && mv "$WORK/cut" "$WORK/data/images/targ0000.pcx"
run_game_for_a_while -s -k
[ "$RC" -eq 0 ] || [ "$RC" -eq 143 ] || fail "run with damaged pictures ended with $RC"

echo "graphics tests passed"
