#!/bin/bash
# A script run keeps the player's data untouched through a temporary data folder; it must
# leave nothing behind, however it ends. Stops a long run with SIGTERM and with SIGINT and
# checks that its temporary folder is gone, then checks that a run given --data-dir makes no
# temporary folder at all.
#   script_signal_run.sh GAME FIXTURE_CONTENT WORKDIR
set -u
game=$1 content=$2 work=$3
rm -rf "$work"
mkdir -p "$work/tmp" "$work/data"
fail() { echo "$*"; exit 1; }

# Far longer than the test waits: the run is always stopped in the middle.
script="$work/long.ghs"
echo "load Small" > "$script"
for _ in $(seq 2000); do echo "frames 36000" >> "$script"; done

for sig in TERM INT; do
  TMPDIR="$work/tmp" "$game" --headless --content "$content" --script "$script" > "$work/out" 2> "$work/err" &
  pid=$!
  # The folder exists once the handlers are in place; its store, once the run is under way.
  for _ in $(seq 600); do
    compgen -G "$work/tmp/grinhouse-script-*/prefs.db" > /dev/null && break
    sleep 0.05
  done
  compgen -G "$work/tmp/grinhouse-script-*/prefs.db" > /dev/null || { kill -KILL $pid; fail "SIG$sig: the run made no temporary store"; }
  kill -s $sig $pid
  for _ in $(seq 200); do kill -0 $pid 2> /dev/null || break; sleep 0.05; done
  if kill -0 $pid 2> /dev/null; then kill -KILL $pid; fail "SIG$sig: the run went on after the signal"; fi
  wait $pid
  status=$?
  want=$((128 + $(kill -l $sig)))
  [ "$status" -eq "$want" ] || fail "SIG$sig: exit status $status, expected $want; stderr: $(cat "$work/err")"
  grep -q "stopped by signal" "$work/err" || fail "SIG$sig: stderr does not say the run was stopped: $(cat "$work/err")"
  leftover=$(ls -A "$work/tmp")
  [ -z "$leftover" ] || fail "SIG$sig: left behind in the temporary folder: $leftover"
done

printf 'load Small\nframes 2\nexpect log "Player Health Awake"\n' > "$work/short.ghs"
TMPDIR="$work/tmp" "$game" --headless --content "$content" --data-dir "$work/data" --script "$work/short.ghs" > "$work/out" 2> "$work/err" \
  || fail "the run with --data-dir failed: $(cat "$work/err")"
leftover=$(ls -A "$work/tmp")
[ -z "$leftover" ] || fail "a run with --data-dir made a temporary folder: $leftover"
[ -e "$work/data/prefs.db" ] || fail "a run with --data-dir kept no store in it"
echo "ok"
