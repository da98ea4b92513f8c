#!/usr/bin/env bash
# Installs the Debian packages Fizz needs, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libepoxy-dev libimgui-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core fonts-comfortaa libsqlite3-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 python3 dpkg-dev patch
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Box2D is built with the game (cmake/Box2D.cmake sets its length unit), from Debian's source
# package at the version the game is tuned on.
bash "$(dirname "$0")/debian-source.sh" box2d 2.4.1-3 "$(cd "$(dirname "$0")/.." && pwd)/third_party"
