#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ with clang and runs each for SECONDS.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_FUZZ=ON -DVORLA_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j"$(nproc)"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
export USERPROFILE="$build/user"
mkdir -p "$USERPROFILE"
status=0
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  target=${name#fuzz_}
  inputs=("$corpus")
  [ -d "$root/fuzz/seeds/$target" ] && inputs+=("$root/fuzz/seeds/$target")
  # A tool named <target>_seeds writes generated seeds into the folder it is given.
  if [ -x "$build/${target}_seeds" ]; then
    generated="$build/seeds/$target"
    rm -rf "$generated" && mkdir -p "$generated"
    "$build/${target}_seeds" "$generated" && inputs+=("$generated")
  fi
  echo "=== $name (${seconds}s)"
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 "${inputs[@]}" || status=1
done
exit $status
