#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tovarel
# needs. Idempotent and non-interactive: when everything is present it only
# checks; otherwise it runs apt-get update once and installs what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  # libraries
  libsdl2-dev libsdl2-ttf-dev libmpg123-dev libgl1-mesa-dri
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev xvfb xauth unicode-data
  # installer tests: clicks and window lists on a virtual display, and the
  # checker of the desktop entries that setup writes
  xdotool x11-utils desktop-file-utils
  # the game's program tests: a frozen clock for byte-identical runs
  faketime
  # audio fixtures: encode and decode test tones and the game's music
  lame sox mpg123
  # fonts of every interface language
  fonts-dejavu-core fonts-liberation fonts-wqy-zenhei fonts-ipafont-gothic fonts-noto-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y "${missing[@]}"
