#!/usr/bin/env bash
# The game's run command: installs what is missing, builds the game and its
# sample data in Release and starts it on that data. Without a display it
# runs under Xvfb (and says so: nothing is seen then, but the game plays,
# logs and saves as usual). Arguments go to the game, for example
#   scripts/run.sh -w1280 -h720     a window of that size
#   scripts/run.sh -d32             full screen
#   scripts/run.sh -v900            the virtual screen's height
#   scripts/run.sh /path/to/data    another data directory
# The game's files (profile, log) are in ~/.tollbeck/vorla, or below
# $USERPROFILE when that is set. Ctrl-C ends the game and saves the profile.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorla gamedata_sample

game=("$build/vorla" "$build/gamedata/sample" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display: the game runs under Xvfb, unseen; its log is in the per-user folder" >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "${game[@]}"
fi
exec "${game[@]}"
