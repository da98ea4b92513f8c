#!/usr/bin/env bash
# Installs the Debian packages Fizz needs, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libepoxy-dev libbox2d-dev libimgui-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core fonts-comfortaa libsqlite3-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
