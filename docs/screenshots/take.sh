#!/bin/sh
# Takes the screenshots in this folder from a build of the game.
# usage: docs/screenshots/take.sh BUILD_DIR   (the build's assets must include levels/)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # shot NAME [game options...]
  name=$1; shift
  rm -rf "$work/save"; mkdir "$work/save"
  "$build/hammerstone" --headless --assets "$build/assets" --window-scale 2 \
    --save-dir "$work/save" --screenshot "$here/$name.png" "$@" >/dev/null 2>&1
}

printf '10 tap 380 280\n60 end\n' > "$work/world.replay"
printf '10 tap 380 280\n20 tap 120 180\n60 end\n' > "$work/levels.replay"
printf '60 tap 450 30\n70 end\n' > "$work/pause.replay"
levels=$(cd "$here/../../levels/replays" && pwd)
grep -v ' end$' "$levels/level01.replay" > "$work/stage.replay"
echo '600 end' >> "$work/stage.replay"
grep -v ' end$' "$levels/level01.replay" > "$work/play.replay"
echo '250 end' >> "$work/play.replay"

shot title --frames 60
shot world-select --replay "$work/world.replay"
shot level-select --replay "$work/levels.replay"
shot level01 --level 1 --replay "$work/play.replay"
shot pause --level 1 --replay "$work/pause.replay"
shot stage-complete --level 1 --replay "$work/stage.replay"
# One level of each world, where its replay exists.
for n in 11 21; do
  if [ -f "$levels/level$n.replay" ]; then
    grep -v ' end$' "$levels/level$n.replay" > "$work/l$n.replay"
    echo '250 end' >> "$work/l$n.replay"
    shot "level$n" --level "$n" --replay "$work/l$n.replay"
  fi
done

# A 1280 x 720 window in each control layout: the level and the controls beside the
# 480 x 320 screen. Real windows, so they need xvfb-run and python3-xlib.
tools=$(cd "$here/../../tools" && pwd)
wide() {  # wide NAME LAYOUT
  rm -rf "$work/save"; mkdir "$work/save"
  printf '{"a":1,"z":%s}\n' "$2" > "$work/save/progress.json"
  xvfb-run -a -s "-screen 0 1280x720x24" env SDL_AUDIODRIVER=dummy sh -c '
    "$1/hammerstone" --assets "$1/assets" --save-dir "$2" --level 1 >/dev/null 2>&1 & pid=$!
    /usr/bin/python3 "$3/drive_window.py" Hammerstone size:1280,720 wait:1.5 shot:"$4" close || kill $pid
    wait $pid' sh "$build" "$work/save" "$tools" "$here/$1.png"
}
# A window at a tick of a replay (timed by the clock, so about that tick):
#   timed NAME LEVEL SIZE SECONDS
timed() {
  rm -rf "$work/save"; mkdir "$work/save"
  grep -v ' end$' "$levels/level$2.replay" > "$work/timed.replay"
  echo '900 end' >> "$work/timed.replay"
  "$tools/with_xvfb.sh" 1800x1100x24 env SDL_AUDIODRIVER=dummy sh -c '
    "$1/hammerstone" --assets "$1/assets" --save-dir "$2" --level "$5" --replay "$6" >/dev/null 2>&1 & pid=$!
    /usr/bin/python3 "$3/drive_window.py" Hammerstone size:"$7" wait:"$8" shot:"$4" close || kill $pid
    wait $pid' sh "$build" "$work/save" "$tools" "$here/$1.png" "$((1$2 - 100))" "$work/timed.replay" "$3" "$4"
}
if command -v xvfb-run >/dev/null && /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
  wide wide-layout0 0
  wide wide-layout1 1
  timed level30-story-1024x768 30 1024,768 3    # bars above and below: he walks out of sight
  timed hammer-21x9 01 1680,720 7.6             # hammers fly out to x 524, then the bar
else
  echo "take.sh: no xvfb-run or python3-xlib; the wide-window shots are left as they are" >&2
fi
