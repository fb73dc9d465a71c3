#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build, and a debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets (clang) replay
# their corpora and fuzz a few seconds each.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
  ctest --test-dir "$dir" --output-on-failure -j "$(jobs)"
}
echo "== normal build =="
run build/test -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
echo "== sanitizer build =="
run build/asan -DCMAKE_BUILD_TYPE=Debug -DGH_SANITIZE=ON -DGH_BENCH=OFF
echo "== fuzz build =="
configure_fuzz
cmake --build build/fuzz -j "$(jobs)" --target fuzz_targets
ctest --test-dir build/fuzz --output-on-failure -j "$(jobs)"
