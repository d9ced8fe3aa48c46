#!/usr/bin/env bash
# The windowed figures: CPU per presented frame, peak RSS and the time from process
# start to the first presented frame, for Hammerstone's title and level 19's replay,
# with SDL's software renderer and with OpenGL (llvmpipe under Xvfb), in windows of
# each size given; and the same for SuperTux (Debian's supertux package) in the same
# run when it is installed, its level past the intro card (taps of Return until it
# goes). Runs are interleaved and each figure is the median of the runs; absolute
# times vary from machine to machine, so the ratios are the figures. --before DIR
# runs a second build in the same rounds, for a change's before and after.
#
#   bench/window_bench.sh [--build DIR] [--before DIR] [--runs N] [--seconds S] [--warmup S]
#                         [--sizes "960x640 1920x1280 ..."] [--cores LIST] [--xcore LIST]
#                         [--no-peer] [--only hammerstone|supertux] [--results FILE (the raw lines)]
#                         [--shots DIR (a picture of the whole screen in each run, after the warm-up)]
set -euo pipefail
cd "$(dirname "$0")/.."

# Each game on two cores of its own, the X server on a third (the last cores of the machine).
n=$(nproc)
if [ "$n" -ge 4 ]; then CORES=$((n - 3)),$((n - 2)) XCORE=$((n - 1)); else CORES=0-$((n - 1)) XCORE=0-$((n - 1)); fi
BUILD=build BEFORE= RUNS=5 SECONDS_MEASURED=10 WARMUP=2 PEER=1 ONLY= RESULTS= SHOTS=
SIZES="960x640 1920x1280 2560x1440 1493x640"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --before) BEFORE=$2; shift 2 ;;
    --sizes) SIZES=$2; shift 2 ;;
    --shots) SHOTS=$2; shift 2 ;;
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
[ -z "$BEFORE" ] || [ -x "$BEFORE/hammerstone" ] || { echo "no $BEFORE/hammerstone" >&2; exit 2; }
[ -z "$SHOTS" ] || mkdir -p "$SHOTS"
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

work=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null || true; rm -rf "$work"' EXIT
SHIM=$work/frame_timer.so
cc -O2 -shared -fPIC bench/frame_timer.c -o "$SHIM" $(pkg-config --cflags sdl2) -ldl

# Xvfb on its own core, so the games' cores do only the games' work.
display=:$((90 + RANDOM % 100))
# A screen larger than every window, so none is cut to fit it.
taskset -c "$XCORE" Xvfb "$display" -screen 0 2600x1500x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

SUPERTUX=/usr/games/supertux2
SUPERTUX_LEVEL=/usr/share/games/supertux2/levels/world1/welcome_antarctica.stl
peer=0
if [ "$PEER" = 1 ] && [ -x "$SUPERTUX" ] && [ -f "$SUPERTUX_LEVEL" ]; then peer=1; fi

# One run: NAME SCENE RENDERER SIZE, then the command. Appends a line to $work/results.
# FRAME_KEY and FRAME_KEY_SECONDS pass through to the frame timer when set.
run() {
  local game=$1 scene=$2 rend=$3 size=$4
  shift 4
  local out=$work/one limit shot= shooter=
  rm -f "$out"
  # Worked out before the clock starts: a python3 start-up inside the measured span
  # added about 85 ms to every first frame.
  limit=$(python3 -c "print($WARMUP + ${FRAME_KEY_SECONDS:-0} + $SECONDS_MEASURED + 30)")
  if [ -n "$SHOTS" ]; then
    # Half way through the measured span: the game has been drawing for a while.
    shot=$(python3 -c "print(1 + $WARMUP + ${FRAME_KEY_SECONDS:-0} + $SECONDS_MEASURED / 2)")
    (sleep "$shot" && import -display "$display" -window root "$SHOTS/$game-$scene-$rend-$size.png" 2>/dev/null) &
    shooter=$!
  fi
  env DISPLAY="$display" SDL_AUDIODRIVER=dummy LD_PRELOAD="$SHIM" FRAME_OUT="$out" \
    FRAME_WARMUP="$WARMUP" FRAME_SECONDS="$SECONDS_MEASURED" FRAME_T0_NS="$(date +%s%N)" \
    timeout "$limit" taskset -c "$CORES" "$@" >/dev/null 2>&1 || true
  [ -z "$shooter" ] || wait "$shooter" || true
  if [ -s "$out" ]; then
    echo "game=$game scene=$scene want=$rend size=$size $(cat "$out")" >>"$work/results"
  else
    echo "game=$game scene=$scene want=$rend size=$size failed=1" >>"$work/results"
  fi
  tail -1 "$work/results"
}

# NAME BUILD SCENE RENDERER SIZE. The window's size comes from the settings file
# the game keeps it in, in a configuration folder of the run's own.
hammerstone() {
  local name=$1 build=$2 scene=$3 rend=$4 size=$5 saves=$work/saves-$RANDOM
  mkdir -p "$saves/config/hammerstone"
  echo "{\"width\": ${size%x*}, \"height\": ${size#*x}}" >"$saves/config/hammerstone/window.json"
  local args=(--save-dir "$saves" --assets "$build/assets")
  [ "$scene" = level19 ] && args+=(--level 19 --replay levels/replays/level19.replay)
  XDG_CONFIG_HOME=$saves/config SDL_RENDER_DRIVER=$rend run "$name" "$scene" "$rend" "$size" "$build/hammerstone" "${args[@]}"
}

supertux() {
  local scene=$1 rend=$2 size=$3 user=$work/st-$RANDOM
  mkdir -p "$user"
  local args=(--userdir "$user" -w -g "$size" --disable-sound --disable-music)
  if [ "$rend" = software ]; then args+=(--renderer sdl); else args+=(--renderer opengl); fi
  if [ "$scene" = level ]; then
    # Started from the command line, the level opens on a black card naming it,
    # which stays until a key is pressed: without the taps every figure was the card's.
    args+=("$SUPERTUX_LEVEL")
    FRAME_KEY=13 FRAME_KEY_SECONDS=3 SDL_RENDER_DRIVER=$rend run supertux "$scene" "$rend" "$size" "$SUPERTUX" "${args[@]}"
  else
    SDL_RENDER_DRIVER=$rend run supertux "$scene" "$rend" "$size" "$SUPERTUX" "${args[@]}"
  fi
}

for r in $(seq "$RUNS"); do
  echo "== round $r of $RUNS"
  for size in $SIZES; do
    for rend in software opengl; do
      if [ "$ONLY" != supertux ]; then
        for scene in title level19; do
          hammerstone hammerstone "$BUILD" "$scene" "$rend" "$size"
          [ -z "$BEFORE" ] || hammerstone before "$BEFORE" "$scene" "$rend" "$size"
        done
      fi
      if [ "$peer" = 1 ] && [ "$ONLY" != hammerstone ]; then
        supertux title "$rend" "$size"
        supertux level "$rend" "$size"
      fi
    done
  done
done

touch "$work/results"
[ -n "$RESULTS" ] && cp "$work/results" "$RESULTS"
python3 - "$work/results" "$SIZES" <<'EOF'
import statistics, sys
rows = [dict(kv.split("=", 1) for kv in line.split()) for line in open(sys.argv[1])]
sizes = sys.argv[2].split()
games = [g for g in ("hammerstone", "before", "supertux") if any(r["game"] == g for r in rows)]
def med(game, scene, rend, size, key):
    v = [float(r[key]) for r in rows if r["game"] == game and r["scene"] == scene and r["want"] == rend
         and r.get("size") == size and key in r]
    return statistics.median(v) if v else None
def fmt(x, d=1):
    return "-" if x is None else f"{x:.{d}f}"
def ratio(a, b):
    return "-" if a is None or b is None else f"{a / b:.2f}"
peer = {"title": "title", "level19": "level"}
for size in sizes:
    print()
    print(f"{size}:")
    print()
    print("| figure (median) | renderer | " + " | ".join(games) + " | against SuperTux |"
          + (" against before |" if "before" in games else ""))
    print("|---|---|" + "---|" * len(games) + "---|" + ("---|" if "before" in games else ""))
    for key, label, d in (("cpu_ms_per_frame", "CPU ms per presented frame", 2), ("peak_rss_mib", "peak RSS MiB", 1),
                          ("first_frame_ms", "process start to first frame ms", 1)):
        for rend in ("software", "opengl"):
            for scene in ("title", "level19"):
                if key == "first_frame_ms" and scene != "title":
                    continue
                v = {g: med(g, peer[scene] if g == "supertux" else scene, rend, size, key) for g in games}
                line = f"| {label}, {scene} | {rend} | " + " | ".join(fmt(v[g], d) for g in games)
                line += f" | {ratio(v.get('hammerstone'), v.get('supertux'))} |"
                if "before" in games:
                    line += f" {ratio(v.get('hammerstone'), v.get('before'))} |"
                print(line)
if len(sizes) > 1:
    base = sizes[0]
    w0, h0 = (int(x) for x in base.split("x"))
    print()
    print(f"CPU per frame against {base} (the window's pixels against it in brackets):")
    print()
    print("| size | renderer | scene | " + " | ".join(games) + " |")
    print("|---|---|---|" + "---|" * len(games))
    for size in sizes[1:]:
        w, h = (int(x) for x in size.split("x"))
        for rend in ("software", "opengl"):
            for scene in ("title", "level19"):
                cells = []
                for g in games:
                    sc = peer[scene] if g == "supertux" else scene
                    cells.append(ratio(med(g, sc, rend, size, "cpu_ms_per_frame"), med(g, sc, rend, base, "cpu_ms_per_frame")))
                print(f"| {size} ({w * h / (w0 * h0):.2f}x) | {rend} | {scene} | " + " | ".join(cells) + " |")
for r in rows:
    if "failed" in r:
        print(f"failed: {r['game']} {r['scene']} {r['want']} {r.get('size')}")
EOF
