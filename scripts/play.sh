#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) the game cannot
# open a window; the script then runs the demo town for a moment inside a
# virtual X server (Xvfb), saves a screenshot of it (PNG when ImageMagick's
# convert is at hand, else the game's own BMP) and prints where it is.
# TV_FRAMES chooses the frame of that screenshot (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target Tovarel -j "$(nproc)"
game="$root/build/Tovarel"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi

echo "No display: playing the demo town under a virtual X server for a screenshot."
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r -u 3 line; xvfb_pid=${line#pid }
read -r -u 3 display_number
export DISPLAY=":$display_number"

shots="$root/build/screenshots"
mkdir -p "$shots"
bmp="$shots/demo-town.bmp"
rm -f "$bmp"
# No sound card is needed either: SDL consumes the audio silently.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} TV_DEMO=1 TV_SHOT="$bmp" TV_FRAMES="${TV_FRAMES:-60}" \
  timeout 600 "$game"
if [ ! -s "$bmp" ]; then
  echo "The game ended without a screenshot." >&2
  exit 1
fi
if command -v convert >/dev/null 2>&1 && convert "$bmp" "$shots/demo-town.png" 2>/dev/null; then
  rm -f "$bmp"
  echo "Screenshot: $shots/demo-town.png"
else
  echo "Screenshot: $bmp"
fi
