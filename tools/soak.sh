#!/usr/bin/env bash
# Long run of the simulator's full cycle, watching its memory: the resident size and its peak
# after level 10 and after the last level, and the growth between them; on the way, the figures
# at every tenth of the run, which show whether the growth is steady or levels off.
#   tools/soak.sh SIM LEVELS [extra sumball-sim options, e.g. --spend]
#   e.g. tools/soak.sh build/release/bin/sumball-sim 1000 --spend
set -euo pipefail
sim=$1
levels=$2
shift 2
save=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$save" "$out"' EXIT
kib() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status" 2>/dev/null || true; }

"$sim" --full-cycle --claim --levels "$levels" --save-dir "$save" "$@" >"$out" &
pid=$!
rss10='' hwm10='' rss='' hwm='' lines=0
step=$(((levels + 9) / 10))
next=$step
while kill -0 "$pid" 2>/dev/null; do
    lines=$(grep -c "^{" "$out" || true)
    now_rss=$(kib "$pid" VmRSS)
    now_hwm=$(kib "$pid" VmHWM)
    # The last reading can come from a process already tearing down: the peak is the highest seen.
    if [ -n "$now_hwm" ]; then
        rss=$now_rss
        if [ -z "$hwm" ] || [ "$now_hwm" -gt "$hwm" ]; then hwm=$now_hwm; fi
    fi
    if [ -z "$hwm10" ] && [ "$lines" -ge 10 ] && [ -n "$now_hwm" ]; then
        rss10=$now_rss hwm10=$now_hwm
    fi
    if [ "$lines" -ge "$next" ] && [ "$lines" -lt "$levels" ] && [ -n "$now_hwm" ]; then
        echo "after level $lines: resident $now_rss KiB, peak $now_hwm KiB"
        while [ "$next" -le "$lines" ]; do next=$((next + step)); done
    fi
    sleep 0.05
done
status=0
wait "$pid" || status=$?
lines=$(grep -c "^{" "$out" || true)
echo "levels played: $lines of $levels (exit status $status)"
echo "after level 10: resident ${rss10:-?} KiB, peak ${hwm10:-?} KiB"
echo "at the end:     resident ${rss:-?} KiB, peak ${hwm:-?} KiB"
if [ -n "$hwm10" ] && [ -n "$hwm" ]; then
    echo "peak growth from level 10 to the end: $((hwm - hwm10)) KiB"
fi
grep -c '"result":"win"' "$out" | sed 's/^/won: /'
echo "the record: $(head -c 300 "$save/prefs.json" | tr -d '\n' | cut -c1-200)..."
[ "$status" -eq 0 ] && [ "$lines" -eq "$levels" ]
