#!/usr/bin/env bash
# Builds Pakvista and starts it on the stand-in system root (made from the demo while it has no
# package store).
# Where there is no display, it runs under Xvfb, waits until the list is loaded, saves a picture
# of the window and says where.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/configure.sh >/dev/null
cmake --build build >/dev/null

# The program makes the stand-in system from the demo itself (build/share/pakvista/demo-system
# links to it) whenever the system root has no package store yet.

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  mkdir -p build/snapshots
  shot="$PWD/build/snapshots/pakvista.png"
  echo "No display here: running Pakvista under Xvfb."
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/pakvista --screenshot "$shot"
  exit
fi
exec build/bin/pakvista "$@"
