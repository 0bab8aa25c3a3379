#!/usr/bin/env bash
# Builds bench/ in Release and runs every benchmark program; each program
# measures the project's figure and its peer's in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
export USERPROFILE="$build/user"
mkdir -p "$USERPROFILE"
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b")"
  # GL benchmarks need a display; the rest ignore it.
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
