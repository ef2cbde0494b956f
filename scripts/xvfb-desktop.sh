#!/usr/bin/env bash
# A desktop to try the program on by hand, as a person meets it: Xvfb with the openbox window
# manager, on display :$1 (default 77), at the size given (default 1280x800x24). Prints the
# DISPLAY to use; xdotool sends real input there, `import -window root shot.png` takes the screen.
# Ends with `kill $(cat /tmp/pakvista-xvfb-:N.pids)`.
#   scripts/xvfb-desktop.sh [N] [WxHxD]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --desktop >&2
display=":${1:-77}"
Xvfb "$display" -screen 0 "${2:-1280x800x24}" -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
echo "$server $!" >"/tmp/pakvista-xvfb-$display.pids"
echo "DISPLAY=$display"
