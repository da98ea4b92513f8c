#!/usr/bin/env bash
# Installs the Debian packages Fizz needs, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libepoxy-dev libimgui-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core fonts-comfortaa libsqlite3-dev libxxhash-dev nettle-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 python3 dpkg-dev patch libfmt-dev
  emscripten chromium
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

root="$(cd "$(dirname "$0")/.." && pwd)"

# Box2D is built with the game (cmake/Box2D.cmake sets its length unit), from Debian's source
# package at the version the game is tuned on; Dear ImGui's for the browser build, the version
# the desktop links.
bash "$(dirname "$0")/debian-source.sh" box2d 2.4.1-3 "$root/third_party"
bash "$(dirname "$0")/debian-source.sh" imgui 1.86+ds-1 "$root/third_party"

# The browser tests drive Chromium with puppeteer-core, at the versions of their lockfile. Node
# comes from Debian when the machine has none.
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "setup: installing nodejs npm"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm
fi
web_tests="$root/tests/web"
stamp="$web_tests/node_modules/.fizz-lock"
if [ ! -f "$stamp" ] || ! cmp -s "$stamp" "$web_tests/package-lock.json"; then
  echo "setup: installing the browser tests' node packages (npm ci)"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
  cp "$web_tests/package-lock.json" "$stamp"
fi
