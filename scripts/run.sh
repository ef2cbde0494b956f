#!/usr/bin/env bash
# Builds Pakvista and starts it on the stand-in system root (made from the demo the first time).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build >/dev/null

root="${PAKVISTA_SYSTEM_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/pakvista/system}"
if [ ! -e "$root" ]; then
  scripts/install-demo.sh "$root"
fi
export PAKVISTA_SYSTEM_ROOT="$root"
exec build/bin/pakvista "$@"
