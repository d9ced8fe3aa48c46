#!/usr/bin/env bash
# Runs one fuzzer for a while on the real files and the regression cases.
#   fuzz/run.sh BUILD NAME SECONDS      NAME: level, replay, store or settings
# New inputs go to a scratch folder; a crash is written to BUILD/fuzz/crash-NAME-*
# and fails the run. Once fixed, copy the crash into fuzz/corpus/NAME/ so it stays fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 name=$2 seconds=$3
work=$(mktemp -d)
seeds=$(mktemp -d)
trap 'rm -rf "$work" "$seeds"' EXIT
case "$name" in
  level)
    # Each level, then a NUL, then keys and touches to play it with.
    keys=$(printf '\x01\x40\x05\x40\x81\x30\x03\x40\xc1\x22\x0a\x40\x21\x40')
    for f in levels/*.tmj; do
      { cat "$f"; printf '\0'; for _ in $(seq 20); do printf '%s' "$keys"; done; } >"$seeds/$(basename "$f")"
    done
    ;;
  replay) cp levels/replays/*.replay "$seeds/" ;;
  settings) cp data/settings.json "$seeds/" ;;
  store)
    # The regression corpus holds the real progress files and the deep ones; the
    # two at the size cap (1 MiB) are made here rather than kept in git.
    python3 -c '
import sys
cap = 1 << 20
for name, size in (("at-the-size-cap", cap), ("past-the-size-cap", cap + 1)):
    head = "{\"a\":3,\"z\":1,\"note\":\""
    open(sys.argv[1] + "/" + name + ".json", "w").write(head + "x" * (size - len(head) - 2) + "\"}")
' "$seeds"
    max_len=$((1048576 + 1))
    ;;
  *) echo "unknown fuzzer $name" >&2; exit 2 ;;
esac
status=0
"$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len:-262144}" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz/crash-$name-" "$work" "$seeds" "fuzz/corpus/$name" >"$work.log" 2>&1 || status=$?
grep -E '^(INFO: seed corpus|Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' \
  "$work.log" || true
if [ "$status" -ne 0 ]; then
  tail -50 "$work.log"
  echo "the $name fuzzer failed (status $status)"
fi
rm -f "$work.log"
exit "$status"
