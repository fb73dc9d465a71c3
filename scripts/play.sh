#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window where there is a
# display, otherwise as a headless demo (Ctrl-C ends it). Extra arguments go to the game.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGH_TESTS=OFF -DGH_BENCH=OFF >/dev/null
cmake --build build/release --target grinhouse -j "$(jobs)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/grinhouse "$@"
else
  exec build/release/grinhouse --headless "$@"
fi
