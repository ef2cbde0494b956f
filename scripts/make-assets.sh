#!/usr/bin/env bash
# Draws the program's pictures anew into assets/ from tools/assets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/configure.sh >/dev/null
cmake --build build --target pakvista-draw-assets >/dev/null
QT_QPA_PLATFORM=offscreen build/bin/pakvista-draw-assets assets
