#!/usr/bin/env bash
# Renders the program's windows and controls under Xvfb into build/snapshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/configure.sh >/dev/null
cmake --build build >/dev/null

out="build/snapshots"
mkdir -p "$out"
# A throw-away system root made from the demo, so nothing of the user's changes.
root="$(mktemp -d)/system"
trap 'rm -rf "$(dirname "$root")"' EXIT
cp -a demo/system "$root"
export PAKVISTA_SYSTEM_ROOT="$root"
# What the windows remember goes with the throw-away root, not into the user's settings.
export XDG_CONFIG_HOME="$(dirname "$root")/config"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/pakvista-gallery "$out"
# The windows on a 1600 x 1000 screen at the scales of high-density displays.
for scale in 1 1.25 1.5 2; do
  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/pakvista-gallery "$out" --scaled
done
