# Runs every scenario script on the desktop build and on the browser build under node, and
# compares their standard output and exit status byte for byte.
#   bash scripts/web_scenarios.sh [NATIVE_GAME]   (default build/test/grinhouse)
# Needs build/web/grinhouse-node.js (bash scripts/web.sh builds it).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
NATIVE=${1:-build/test/grinhouse}
NODE_GAME=build/web/grinhouse-node.js
for f in "$NATIVE" "$NODE_GAME"; do [ -e "$f" ] || { echo "missing $f" >&2; exit 2; }; done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

compare() {
  local script=$1 name args=(--headless --script "$1")
  name=$(basename "$script" .ghs)
  [[ $script == */fail/* ]] && { name=fail.$name; args+=(--content tests/fixtures/content); }
  "$NATIVE" "${args[@]}" >"$out/$name.native" 2>"$out/$name.native.err"
  local native=$?
  node "$NODE_GAME" "${args[@]}" >"$out/$name.node" 2>"$out/$name.node.err"
  local web=$?
  if [ "$native" != "$web" ]; then
    echo "DIFFERS $name: exit $native on the desktop, $web under node"
  elif ! cmp -s "$out/$name.native" "$out/$name.node"; then
    echo "DIFFERS $name: standard output (first difference below)"
    diff "$out/$name.native" "$out/$name.node" | head -6
  else
    echo "same $name"
  fi
}
export -f compare
export NATIVE NODE_GAME out
ls tests/scenarios/*.ghs tests/scenarios/fail/*.ghs | xargs -P "${WEB_JOBS:-4}" -I{} bash -c 'compare {}' >"$out/report"
sort "$out/report" | grep -v '^same' || true
same=$(grep -c '^same' "$out/report")
differs=$(grep -c '^DIFFERS' "$out/report")
echo "$same passed, $differs failed"
[ "$differs" -eq 0 ]
