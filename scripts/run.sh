#!/usr/bin/env bash
# The game's run command: installs what is missing, builds the game and its
# sample data in Release and starts it on that data. Without a display it
# runs on an Xvfb of its own (and says so: nothing is seen then, but the
# game plays, logs and saves as usual). Arguments go to the game, for example
#   scripts/run.sh -w1280 -h720     a window of that size
#   scripts/run.sh -d32             full screen
#   scripts/run.sh -v900            the virtual screen's height
#   scripts/run.sh /path/to/data    another data directory
# The game's files (profile, log) are in ~/.tollbeck/vorla, or below
# $USERPROFILE when that is set. Ctrl-C, or closing the terminal, ends the
# game and saves the profile.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorla gamedata_sample

game=("$build/vorla" "$build/gamedata/sample" "$@")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "${game[@]}"
fi

# No display: an Xvfb of our own, in its own session so that Ctrl-C reaches
# only the game (which then saves and ends), gone when the game is.
n=99
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
echo "run.sh: no display: the game runs unseen on Xvfb :$n; its log is in the per-user folder" >&2
setsid Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  sleep 0.1
done
export DISPLAY=":$n"

"${game[@]}" &
game_pid=$!
trap 'kill -TERM "$game_pid" 2>/dev/null || true' INT TERM HUP
status=0
# A trapped signal interrupts the wait; wait again for the game's own end.
while kill -0 "$game_pid" 2>/dev/null; do
  wait "$game_pid" && status=0 || status=$?
done
exit "$status"
