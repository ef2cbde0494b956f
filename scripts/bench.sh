#!/usr/bin/env bash
# Builds with optimisation and runs every benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# The window benchmarks draw offscreen, so this runs wherever the tests run.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench
for b in build-bench/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
