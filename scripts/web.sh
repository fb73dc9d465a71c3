# The game in a browser: builds it with Debian's emscripten into build/web and serves it on
# this machine's loopback address.
#   bash scripts/web.sh            build, then serve until Ctrl-C (PORT=8080 by default)
#   bash scripts/web.sh --check    build, then open it in headless Chromium as a phone: the
#                                  page's console is printed, screenshots go to build/web-shots
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${WEB_PACKAGES[@]}"
# Debian's emscripten runs its JavaScript tools with node, which finds Debian's modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

bash scripts/web_deps.sh
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DGH_TESTS=OFF -DGH_BENCH=OFF >build/web-configure.log 2>&1 || { tail -20 build/web-configure.log; exit 1; }
nice -n 10 cmake --build build/web -j "${WEB_JOBS:-4}"

wasm=build/web/grinhouse.wasm
echo "grinhouse.wasm: $(stat -c %s "$wasm") bytes, $(gzip -9 -c "$wasm" | wc -c) gzipped"

PORT=${PORT:-8080}
serve() { exec /usr/bin/python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build/web; }
if [ "${1:-}" = "--check" ]; then
  serve >build/web-serve.log 2>&1 &
  server=$!
  trap 'kill $server' EXIT
  sleep 1
  /usr/bin/python3 scripts/web_check.py "http://127.0.0.1:$PORT/index.html" --shots 1,6 --out build/web-shots
else
  echo "Open http://127.0.0.1:$PORT/ (Ctrl-C stops the server)"
  serve
fi
