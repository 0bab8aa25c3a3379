#!/usr/bin/env bash
# Builds bench/ in Release and runs every benchmark program; each program
# measures the project's figure and its peer's in the same run. Ends with one
# table of every figure: ours, the peer's, the ratio and its target.
# Arguments are passed to every program (e.g. --benchmark_filter=Png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
export USERPROFILE="$build/user"
mkdir -p "$USERPROFILE"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
# Repetitions in random order, compared by their medians: a machine busy with
# other work disturbs those far less than single runs.
repeat=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true)
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b")"
  # GL benchmarks need a display; the rest ignore it. The figure lines go to
  # the summary, the rest to the screen as it comes.
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b" --benchmark_counters_tabular=true "${repeat[@]}" "$@" |
    awk -v table="$summary" 'match($0, /SUMMARY\t/) { print substr($0, RSTART) >> table; next } { print; fflush() }' ||
    status=1
done
echo
echo "=== summary (medians of ${repeat[0]#*=} repetitions; ratios compare figures from the same run)"
awk -F'\t' '
  BEGIN { printf "%-62s %12s %12s %8s %16s  %s\n", "figure", "ours", "peer", "ratio", "target", "holds" }
  { printf "%-62s %12s %12s %8s %16s  %s\n", $2, $3, $4, $5, $6, $7 }' "$summary"
exit $status
