# Shared by play.sh and test.sh: the Debian packages the build needs, installed when missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libcli11-dev libfmt-dev
  libbullet-dev librecast-dev libopenal-dev libimgui-dev
  libsdl2-dev libstb-dev libgl-dev libgl1-mesa-dri xvfb xauth
  libgtest-dev libbenchmark-dev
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

jobs() { nproc 2>/dev/null || echo 2; }
