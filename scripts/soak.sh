#!/usr/bin/env bash
# Builds the soak driver (build/test) and plays SEEDS seeds (default 1000) of the house at every
# difficulty, split over JOBS processes (default half the cores), each run at most SECONDS game
# seconds (default 300); more options go to the driver (--no-kill: the clown pursues but never
# attacks, so every run plays its whole time).
# Usage: bash scripts/soak.sh [SEEDS [JOBS [SECONDS [OPTION...]]]]
# Every run's line lands in build/soak/part-N.log; the sum of the totals is printed at the end,
# and the status is 1 when any clown got stuck.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
seeds=${1:-1000}
parts=${2:-$(($(jobs) / 2 > 0 ? $(jobs) / 2 : 1))}
seconds=${3:-300}
shift $(($# < 3 ? $# : 3))
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build build/test -j "$(jobs)" --target soak
mkdir -p build/soak
rm -f build/soak/part-*.log
per=$(((seeds + parts - 1) / parts))
for ((p = 0; p < parts; ++p)); do
  first=$((1 + p * per))
  count=$((seeds - p * per < per ? seeds - p * per : per))
  ((count > 0)) || break
  build/test/soak --first "$first" --seeds "$count" --seconds "$seconds" "$@" >"build/soak/part-$p.log" 2>&1 &
done
wait
awk '/^run .*(stuck: |wall: )/ && shown++ < 20' build/soak/part-*.log
awk '/^walls / { split($2, n, "="); split($3, f, "="); frames[n[2]] += f[2] }
  END { for (name in frames) printf "in a wall: %s, %d frames\n", name, frames[name] }' build/soak/part-*.log
awk '/^total / { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] ~ /^rss/) { if (kv[2] > max[kv[1]]) max[kv[1]] = kv[2] } else sum[kv[1]] += kv[2] } }
  END {
    printf "soak: runs=%d days=%d deaths=%d stuck=%d in_wall_frames=%d door_swing_frames=%d errors=%d", sum["runs"], sum["days"], sum["deaths"], sum["stuck"], sum["in_wall_frames"], sum["door_swing_frames"], sum["errors"]
    printf " largest rss_start_kib=%d rss_end_kib=%d\n", max["rss_start_kib"], max["rss_end_kib"]
    exit (sum["stuck"] > 0) }' build/soak/part-*.log
