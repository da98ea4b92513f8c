#!/usr/bin/env bash
# Starts the game in a window, or, with no display, the headless autoplay demo.
set -euo pipefail
fizz="$1"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$fizz"
fi
echo "play: no display found, running the headless autoplay demo instead"
exec "$fizz" --headless --autoplay --levels 6
