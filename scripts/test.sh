#!/usr/bin/env bash
# The project's test command: installs what is missing, builds with
# AddressSanitizer and UndefinedBehaviorSanitizer (or ThreadSanitizer with
# --tsan) and runs every test under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mode=asan
sanitize=address,undefined
ctest_filter=()
if [ "${1:-}" = "--tsan" ]; then
  mode=tsan
  sanitize=thread
  # The GL programs run Mesa's and SDL's own threads, which ThreadSanitizer
  # reports inside those libraries; this mode is for the project's threads.
  ctest_filter=(-LE gl)
fi

"$root/scripts/deps.sh"

# The optimised build must compile without a single warning (the optimiser
# sees more, strict aliasing among others): the libraries and the game, in
# Release, with warnings as errors. The tests are built in the sanitizer tree
# only, which keeps this pass to the libraries and a few small programs.
if [ "$mode" = asan ]; then
  release="$root/build/release"
  cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DVORLA_BUILD_TESTS=OFF \
        -DVORLA_WARNINGS_AS_ERRORS=ON >/dev/null
  tools=$(cd "$root/tools" && ls -- *.cpp | sed 's/\.cpp$//')
  # shellcheck disable=SC2086
  cmake --build "$release" -j"$(nproc)" --target vorla $tools
fi

build="$root/build/$mode"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVORLA_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j"$(nproc)"

export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1"
# Tests write their per-user files below the build tree, never into $HOME.
export USERPROFILE="$build/user"
mkdir -p "$USERPROFILE"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j"$(nproc)" "${ctest_filter[@]}"
