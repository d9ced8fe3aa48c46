#!/usr/bin/env bash
# Runs a command under an X server of its own, sized WIDTHxHEIGHTxDEPTH:
#   tools/with_xvfb.sh 1024x768x24 COMMAND [ARGS...]
# The server picks a free display itself (-displayfd) and says which once it is
# ready, so servers started side by side never share one (xvfb-run -a can hand
# two runs the same number). It does not reset when its last client leaves: a
# window opened during the reset found no display, one run in six under load.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]" >&2; exit 2; }
screen=$1
shift
said=$(mktemp)
trap 'kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; rm -f "$said"' EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 200); do
  [ -s "$said" ] && break
  kill -0 "$xpid" 2>/dev/null || { echo "with_xvfb: Xvfb did not start" >&2; exit 2; }
  sleep 0.05
done
[ -s "$said" ] || { echo "with_xvfb: Xvfb named no display within 10 s" >&2; exit 2; }
DISPLAY=:$(head -n 1 "$said")
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
