#!/usr/bin/env bash
# Installs what is missing, then builds Tovarel twice and runs every test in
# each build: once normally and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Last, the save file loader is fuzzed for a
# minute (libFuzzer, clang) from the committed seed files. Windowed tests draw on Mesa's software renderer
# inside a virtual X server that this script starts when there is no display;
# its screen is 1920 x 1080, the largest window the screens are tested at.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh

jobs=$(nproc)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r -u 3 line; xvfb_pid=${line#pid }
  read -r -u 3 display_number
  export DISPLAY=":$display_number"
  echo "Started Xvfb on $DISPLAY"
fi
# Tests never need a sound card; SDL consumes audio silently.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

build_and_test() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S "$root" -B "$dir" -G Ninja -DTV_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "=== $dir: tests"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

build_and_test "$root/build"
# The leak checker stops every thread at exit; llvmpipe's rasteriser threads
# can be tearing down just then and crash it, so the sanitizer run rasterises
# on the calling thread. Program tests that click give each frame more time
# there (TV_TEST_TIME_SCALE), since every frame is several times slower.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
LP_NUM_THREADS=${LP_NUM_THREADS:-0} \
TV_TEST_TIME_SCALE=${TV_TEST_TIME_SCALE:-4} \
  build_and_test "$root/build-asan" -DTV_SANITIZE=ON -DTV_BUILD_BENCH=OFF

echo "=== fuzz: save file loader"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DTV_WERROR=ON -DTV_SANITIZE=ON -DTV_FUZZ=ON \
  -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" --target save_file_fuzz
fuzz_corpus=$(mktemp -d)
"$root/build-fuzz/tests/fuzz/save_file_fuzz" -max_total_time="${TV_FUZZ_SECONDS:-60}" -rss_limit_mb=4096 \
  -print_final_stats=1 "$fuzz_corpus" "$root/tests/fuzz/corpus/save_file" 2>&1 | tail -n 40
rm -rf "$fuzz_corpus"
