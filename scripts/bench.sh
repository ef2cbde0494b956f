#!/usr/bin/env bash
# Builds with optimisation and runs every benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$(scripts/configure.sh bench)"
cmake --build "$dir"
# The window benchmarks draw offscreen, so this runs wherever the tests run.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for b in "$dir"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
# Start to a loaded window, beside the Windows build's under Wine when it was built.
echo "== start to a loaded window"
bench/start-time.sh "$dir/bin/pakvista"
