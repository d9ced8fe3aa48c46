#!/usr/bin/env bash
# The windowed figures: CPU per presented frame, peak RSS and the time from process
# start to the first presented frame, for Hammerstone's title and level 19's replay,
# with SDL's software renderer and with OpenGL (llvmpipe under Xvfb), in 960 x 640
# windows; and the same for SuperTux (Debian's supertux package) in the same run
# when it is installed. Runs are interleaved and each figure is the median of the
# runs; absolute times vary from machine to machine, so the ratios are the figures.
#
#   bench/window_bench.sh [--build DIR] [--runs N] [--seconds S] [--warmup S] [--cores LIST] [--xcore LIST]
#                         [--no-peer] [--only hammerstone|supertux] [--results FILE (the raw lines)]
set -euo pipefail
cd "$(dirname "$0")/.."

# Each game on two cores of its own, the X server on a third (the last cores of the machine).
n=$(nproc)
if [ "$n" -ge 4 ]; then CORES=$((n - 3)),$((n - 2)) XCORE=$((n - 1)); else CORES=0-$((n - 1)) XCORE=0-$((n - 1)); fi
BUILD=build RUNS=5 SECONDS_MEASURED=10 WARMUP=2 PEER=1 ONLY= RESULTS=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --seconds) SECONDS_MEASURED=$2; shift 2 ;;
    --warmup) WARMUP=$2; shift 2 ;;
    --cores) CORES=$2; shift 2 ;;
    --xcore) XCORE=$2; shift 2 ;;
    --no-peer) PEER=0; shift ;;
    --only) ONLY=$2; shift 2 ;;
    --results) RESULTS=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$BUILD/hammerstone" ] || { echo "no $BUILD/hammerstone: build the game first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

work=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null || true; rm -rf "$work"' EXIT
SHIM=$work/frame_timer.so
cc -O2 -shared -fPIC bench/frame_timer.c -o "$SHIM" $(pkg-config --cflags sdl2) -ldl

# Xvfb on its own core, so the games' cores do only the games' work.
display=:$((90 + RANDOM % 100))
taskset -c "$XCORE" Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

SUPERTUX=/usr/games/supertux2
SUPERTUX_LEVEL=/usr/share/games/supertux2/levels/world1/welcome_antarctica.stl
peer=0
if [ "$PEER" = 1 ] && [ -x "$SUPERTUX" ] && [ -f "$SUPERTUX_LEVEL" ]; then peer=1; fi

# One run: NAME SCENE RENDERER, then the command. Appends a line to $work/results.
run() {
  local game=$1 scene=$2 rend=$3
  shift 3
  local out=$work/one limit
  rm -f "$out"
  # Worked out before the clock starts: a python3 start-up inside the measured span
  # added about 85 ms to every first frame.
  limit=$(python3 -c "print($WARMUP + $SECONDS_MEASURED + 30)")
  env DISPLAY="$display" SDL_AUDIODRIVER=dummy LD_PRELOAD="$SHIM" FRAME_OUT="$out" \
    FRAME_WARMUP="$WARMUP" FRAME_SECONDS="$SECONDS_MEASURED" FRAME_T0_NS="$(date +%s%N)" \
    timeout "$limit" taskset -c "$CORES" "$@" >/dev/null 2>&1 || true
  if [ -s "$out" ]; then
    echo "game=$game scene=$scene want=$rend $(cat "$out")" >>"$work/results"
  else
    echo "game=$game scene=$scene want=$rend failed=1" >>"$work/results"
  fi
  tail -1 "$work/results"
}

hammerstone() {
  local scene=$1 rend=$2 saves=$work/saves-$RANDOM
  mkdir -p "$saves"
  local args=(--window-scale 2 --save-dir "$saves" --assets "$BUILD/assets")
  [ "$scene" = level19 ] && args+=(--level 19 --replay levels/replays/level19.replay)
  SDL_RENDER_DRIVER=$rend run hammerstone "$scene" "$rend" "$BUILD/hammerstone" "${args[@]}"
}

supertux() {
  local scene=$1 rend=$2 user=$work/st-$RANDOM
  mkdir -p "$user"
  local args=(--userdir "$user" -w -g 960x640 --disable-sound --disable-music)
  if [ "$rend" = software ]; then args+=(--renderer sdl); else args+=(--renderer opengl); fi
  [ "$scene" = level ] && args+=("$SUPERTUX_LEVEL")
  SDL_RENDER_DRIVER=$rend run supertux "$scene" "$rend" "$SUPERTUX" "${args[@]}"
}

for r in $(seq "$RUNS"); do
  echo "== round $r of $RUNS"
  for rend in software opengl; do
    if [ "$ONLY" != supertux ]; then
      hammerstone title "$rend"
      hammerstone level19 "$rend"
    fi
    if [ "$peer" = 1 ] && [ "$ONLY" != hammerstone ]; then
      supertux title "$rend"
      supertux level "$rend"
    fi
  done
done

touch "$work/results"
[ -n "$RESULTS" ] && cp "$work/results" "$RESULTS"
python3 - "$work/results" <<'EOF'
import statistics, sys
rows = [dict(kv.split("=", 1) for kv in line.split()) for line in open(sys.argv[1])]
def med(game, scene, rend, key):
    v = [float(r[key]) for r in rows if r["game"] == game and r["scene"] == scene and r["want"] == rend and key in r]
    return statistics.median(v) if v else None
def fmt(x, d=1):
    return "-" if x is None else f"{x:.{d}f}"
def ratio(a, b):
    return "-" if a is None or b is None else f"{a / b:.2f}"
print()
print("| figure (median) | renderer | Hammerstone | SuperTux | ratio | target |")
print("|---|---|---|---|---|---|")
for rend in ("software", "opengl"):
    for hs, st, label in (("title", "title", "CPU ms per presented frame, title"),
                          ("level19", "level", "CPU ms per presented frame, level 19 (SuperTux: a level)")):
        a, b = med("hammerstone", hs, rend, "cpu_ms_per_frame"), med("supertux", st, rend, "cpu_ms_per_frame")
        print(f"| {label} | {rend} | {fmt(a, 2)} | {fmt(b, 2)} | {ratio(a, b)} | ratio <= 0.33 |")
for rend in ("software", "opengl"):
    for hs, st in (("title", "title"), ("level19", "level")):
        a, b = med("hammerstone", hs, rend, "peak_rss_mib"), med("supertux", st, rend, "peak_rss_mib")
        print(f"| peak RSS MiB, {hs} | {rend} | {fmt(a)} | {fmt(b)} | {ratio(a, b)} | < 80 MiB |")
for rend in ("software", "opengl"):
    a, b = med("hammerstone", "title", rend, "first_frame_ms"), med("supertux", "title", rend, "first_frame_ms")
    print(f"| process start to first presented frame ms, title | {rend} | {fmt(a)} | {fmt(b)} | {ratio(a, b)} | <= 100 ms |")
print()
print("| presented frames per second (median) | renderer | Hammerstone title | Hammerstone level 19 | SuperTux title | SuperTux level |")
print("|---|---|---|---|---|---|")
for rend in ("software", "opengl"):
    cells = [fmt(med(g, sc, rend, "fps")) for g, sc in
             (("hammerstone", "title"), ("hammerstone", "level19"), ("supertux", "title"), ("supertux", "level"))]
    print(f"| | {rend} | " + " | ".join(cells) + " |")
fails = [r for r in rows if "failed" in r]
for r in fails:
    print(f"failed: {r['game']} {r['scene']} {r['want']}")
EOF
