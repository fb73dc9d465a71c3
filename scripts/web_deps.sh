# Builds the libraries the browser build links, each from its Debian source package, into
# build/web-deps/prefix. A library is rebuilt only when its stamp is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

DEPS=$PWD/build/web-deps
PREFIX=$DEPS/prefix
SRC=$DEPS/src
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC"
WEB_JOBS=${WEB_JOBS:-4}
CFLAGS_WEB="-O2 -ffp-contract=off"

# apt-get source needs deb-src lines for the installed suite; they live in a file of our own.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/grinhouse-web-src.sources
  [ -f "$list" ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo tee "$list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
}

# Unpacks a source package once and prints its folder.
source_dir() {
  local pkg=$1 dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$2*" | head -1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1)
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$2*" | head -1)
  fi
  [ -n "$dir" ] || { echo "apt-get source $pkg gave no folder" >&2; exit 1; }
  echo "$dir"
}

cmake_dep() {
  local name=$1 dir=$2; shift 2
  nice -n 10 emcmake cmake -S "$dir" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=$CFLAGS_WEB" "-DCMAKE_CXX_FLAGS_RELEASE=$CFLAGS_WEB" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/$name.log" 2>&1
  nice -n 10 cmake --build "$DEPS/build/$name" -j "$WEB_JOBS" >>"$DEPS/$name.log" 2>&1
  cmake --install "$DEPS/build/$name" >>"$DEPS/$name.log" 2>&1
}

build_sdl2() {
  cmake_dep sdl2 "$(source_dir libsdl2 libsdl2-)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

build_bullet() {
  cmake_dep bullet "$(source_dir bullet bullet-)" -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}

build_recast() {
  cmake_dep recast "$(source_dir recastnavigation recastnavigation-)" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
}

# Dear ImGui has no build of its own: its core and the GL3 renderer go into one archive, laid out
# as Debian installs it (imgui/imgui.h, imgui/backends/...).
build_imgui() {
  local dir out=$DEPS/build/imgui
  dir=$(source_dir imgui imgui-)
  mkdir -p "$out" "$PREFIX/include/imgui/backends"
  : >"$DEPS/imgui.log"
  local objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_opengl3; do
    nice -n 10 em++ $CFLAGS_WEB -DIMGUI_IMPL_OPENGL_ES3 -I"$dir" -c "$dir/$f.cpp" -o "$out/$(basename $f).o" \
      >>"$DEPS/imgui.log" 2>&1
    objs+=("$out/$(basename $f).o")
  done
  emar rcs "$PREFIX/lib/libimgui.a" "${objs[@]}"
  cp "$dir"/*.h "$PREFIX/include/imgui/"
  cp "$dir"/backends/imgui_impl_opengl3*.h "$PREFIX/include/imgui/backends/"
}

# SQLite's source tree makes its single-file form with the host's compiler and tclsh first.
build_sqlite() {
  local dir out=$DEPS/build/sqlite
  dir=$(source_dir sqlite3 sqlite3-)
  mkdir -p "$out"
  if [ ! -f "$out/sqlite3.c" ]; then
    (cd "$out" && "$dir/configure" --disable-tcl >"$DEPS/sqlite.log" 2>&1 && nice -n 10 make sqlite3.c >>"$DEPS/sqlite.log" 2>&1)
  fi
  # One page holds the store: no threads, no extensions, and the rollback journal instead of a
  # write-ahead log, whose shared-memory index the browser's in-memory files cannot share.
  nice -n 10 emcc $CFLAGS_WEB -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -c "$out/sqlite3.c" -o "$out/sqlite3.o" >>"$DEPS/sqlite.log" 2>&1
  emar rcs "$PREFIX/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$PREFIX/include/"
}

# tinyxml2 is one source file and its header.
build_tinyxml2() {
  local dir out=$DEPS/build/tinyxml2
  dir=$(source_dir tinyxml2 tinyxml2-)
  mkdir -p "$out"
  nice -n 10 em++ $CFLAGS_WEB -c "$dir/tinyxml2.cpp" -o "$out/tinyxml2.o" >"$DEPS/tinyxml2.log" 2>&1
  emar rcs "$PREFIX/lib/libtinyxml2.a" "$out/tinyxml2.o"
  cp "$dir/tinyxml2.h" "$PREFIX/include/"
}

# stb is headers that hold their own implementation: one object file compiles the parts we use.
build_stb() {
  local out=$DEPS/build/stb
  mkdir -p "$out"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n' >"$out/stb.c"
  nice -n 10 emcc $CFLAGS_WEB -I"$PREFIX/include" -c "$out/stb.c" -o "$out/stb.o" >"$DEPS/stb.log" 2>&1
  emar rcs "$PREFIX/lib/libstb.a" "$out/stb.o"
}

# Header-only libraries come from the installed -dev packages, copied so the browser build never
# sees the host's /usr/include.
copy_headers() {
  mkdir -p "$PREFIX/include"
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/fmt /usr/include/stb "$PREFIX/include/"
}

[ -f "$DEPS/headers.done" ] || { copy_headers; touch "$DEPS/headers.done"; }
for dep in sdl2 bullet recast imgui sqlite stb tinyxml2; do
  stamp=$DEPS/$dep.done
  [ -f "$stamp" ] && continue
  echo "Building $dep for the browser (log: $DEPS/$dep.log)"
  if ! "build_$dep"; then
    echo "Building $dep failed; the end of its log:" >&2
    tail -20 "$DEPS/$dep.log" >&2
    exit 1
  fi
  touch "$stamp"
done
