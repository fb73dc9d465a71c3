#!/usr/bin/env bash
# Builds the fuzz targets (clang, every library instrumented, with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for MINUTES (default 10), several at
# once (GH_FUZZ_JOBS, default half the cores). Usage: bash scripts/fuzz.sh [MINUTES [TARGET...]]
# Each target starts from fuzz/corpus/NAME and grows its own corpus in build/fuzz/corpus/NAME;
# a crash is written to build/fuzz/crashes/NAME/ and reported at the end. Copy a crash input
# into fuzz/corpus/NAME once it is fixed, so the suite replays it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
minutes=${1:-10}
shift || true
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "MINUTES is a whole number above 0" >&2; exit 2; }
configure_fuzz
cmake --build build/fuzz -j "$(jobs)" --target fuzz_targets
targets=("$@")
((${#targets[@]})) || targets=($(ls fuzz/corpus))
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_one() {
  local name=$1 seconds=$2
  mkdir -p "build/fuzz/corpus/$name" "build/fuzz/crashes/$name"
  "build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$name/" "build/fuzz/corpus/$name" "fuzz/corpus/$name" \
    >"build/fuzz/$name.log" 2>&1 && echo "$name: clean" && return
  echo "$name: FOUND A FAULT, see build/fuzz/$name.log"
  return 1
}
export -f run_one
printf '%s\n' "${targets[@]}" |
  xargs -P "${GH_FUZZ_JOBS:-$(($(jobs) / 2 > 0 ? $(jobs) / 2 : 1))}" -I{} bash -c "run_one {} $((minutes * 60))"
