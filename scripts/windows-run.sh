#!/usr/bin/env bash
# Runs the Windows build (build-windows/portable, made by scripts/windows.sh --build) under Wine
# on a fresh copy of the demo store, as the portable program's try-the-demo.cmd does: the stand-in
# powershell.exe answers for PowerShell, and the apps' own data is the demo's.
#   scripts/windows-run.sh ARGS…    e.g. --list, --screenshot FILE, or nothing for the window
# In $WINEPREFIX when set, else in a prefix of its own. Wine draws windows on an X display: without
# one, run it under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
portable=$PWD/build-windows/portable
[ -f "$portable/pakvista.exe" ] || { echo "windows-run.sh: build first (scripts/windows.sh --build)" >&2; exit 1; }
source scripts/wine-prefix.sh
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/pakvista/wine}"
ready_prefix
install_fonts "$WINEPREFIX/drive_c/windows/Fonts"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# The launcher copies the demo into the root it is given.
PAKVISTA_SYSTEM_ROOT=$(winepath -w "$root/system")
export PAKVISTA_SYSTEM_ROOT
[ -n "${DISPLAY:-}" ] || [ $# -gt 0 ] \
  || echo "windows-run.sh: no X display (\$DISPLAY): --list and --version work; for a window run under xvfb-run or set DISPLAY" >&2
# With arguments the launcher runs the program in the console and waits for it; without, it
# starts the window and returns, so Wine's server is waited for here.
wine cmd /c "$(winepath -w "$portable/try-the-demo.cmd")" "$@"
[ $# -gt 0 ] || wineserver -w
