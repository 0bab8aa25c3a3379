#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ with clang, writes the seed inputs
# that the project's own writers and tools make (fuzz/seedgen), runs each
# target for SECONDS on its corpus, its committed seeds and the generated
# ones, and prints each target's coverage once those are read and at the end.
# Failing inputs and the logs stay under build/fuzz. Names after SECONDS
# (e.g. sound_sample music_stream) run only those targets.
set -euo pipefail
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
only=("$@")
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_FUZZ=ON -DVORLA_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j"$(nproc)"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
export SDL_AUDIODRIVER=dummy
export USERPROFILE="$build/user"
mkdir -p "$USERPROFILE" "$build/logs" "$build/artifacts"

# Fresh seeds every run: they follow the writers as they change. The
# sample-data tools write the sounds and the font first.
generated="$build/seeds"
rm -rf "$generated"
mkdir -p "$generated/media"
"$build/wavgen" "$generated/media" >/dev/null
"$build/fontgen" "$generated/media" font >/dev/null
"$build/fuzz/make_fuzz_seeds" "$generated" "$generated/media"

status=0
summary=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  target=${name#fuzz_}
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $target "* ]]; then
    continue
  fi
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  inputs=("$corpus")
  # A tool named <target>_seeds writes more generated seeds for its target.
  if [ -x "$build/${target}_seeds" ]; then
    mkdir -p "$generated/$target"
    "$build/${target}_seeds" "$generated/$target" || status=1
  fi
  for seeds in "$root/fuzz/seeds/$target" "$generated/$target"; do
    [ -d "$seeds" ] && inputs+=("$seeds")
  done
  log="$build/logs/$name.log"
  echo "=== $name (${seconds}s, ${#inputs[@]} input folders)"
  # Inputs that fail are kept beside the logs, never in the source tree.
  if ! "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$name-" \
      "${inputs[@]}" >"$log" 2>&1; then
    status=1
    tail -n 40 "$log"
  # A report from another thread while the process exits can lose the race
  # to the exit status; the log still shows it.
  elif grep -qE '^==[0-9]+==ERROR: |runtime error: ' "$log"; then
    status=1
    grep -m1 -A20 -E '^==[0-9]+==ERROR: |runtime error: ' "$log"
  fi
  # libFuzzer reports "cov: N ft: M corp: ..." once the inputs (the corpus
  # of earlier runs and the seeds) are read (INITED) and when it stops.
  start=$(grep -E '^#[0-9]+[[:space:]]+INITED' "$log" | grep -oE 'cov: [0-9]+ ft: [0-9]+' | tail -n 1 || true)
  final=$(grep -E '^#[0-9]+[[:space:]]+(DONE|NEW|REDUCE|pulse|INITED)' "$log" |
    grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+' | tail -n 1 || true)
  line=$(printf '%-22s start: %-22s final: %s' "$target" "${start:-?}" "${final:-?}")
  echo "$line"
  summary+=("$line")
done
echo "=== coverage"
printf '%s\n' "${summary[@]}"
exit $status
