#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window where there is a
# display; without one the game says so and plays a minute of its headless demo. Extra
# arguments go to the game.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGH_TESTS=OFF -DGH_BENCH=OFF >/dev/null
cmake --build build/release --target grinhouse -j "$(jobs)"
exec build/release/grinhouse "$@"
