# Shared by play.sh and test.sh: the Debian packages the build needs, installed when missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libcli11-dev libfmt-dev
  libbullet-dev librecast-dev libopenal-dev libimgui-dev libtinyxml2-dev
  libsdl2-dev libstb-dev libgl-dev libgl1-mesa-dri xvfb xauth
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

# The browser build (scripts/web.sh): Debian's emscripten, the tools that unpack and prepare the
# libraries' Debian sources, and the headless browser that checks the page.
WEB_PACKAGES=(
  emscripten dpkg-dev make tcl chromium python3-websocket
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The fuzz build: clang, the libraries instrumented for coverage and checked by the sanitizers.
configure_fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" -DGH_FUZZ=ON -DGH_TESTS=OFF -DGH_BENCH=OFF >/dev/null
}

jobs() { nproc 2>/dev/null || echo 2; }
