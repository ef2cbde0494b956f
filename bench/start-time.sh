#!/usr/bin/env bash
# Start to a loaded window: how long `pakvista --screenshot` takes, from the process's start to the
# picture of the loaded window, on a copy of the demo store, under Xvfb. The Linux build always;
# the Windows build (build-windows/portable) under Wine beside it when it was built, with the
# Wine server kept running between runs as it is on a desktop that has started a Wine program
# before. Beside each, the floor: a minimal Qt Widgets program built with the same Qt (start-floor)
# showing a window of the same size, what any Qt program's start costs there. Each figure is the
# median of RUNS runs (default 5); the ratios at the end compare the medians.
#   bench/start-time.sh [LINUX_PROGRAM] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build-bench/bin/pakvista}
runs=${2:-5}
windows=build-windows/portable/pakvista.exe
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; true' EXIT

Xvfb :97 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:97
sleep 1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Milliseconds one command takes, run afresh on a new copy of the demo store each time.
measure() { # label command…
  local label=$1; shift
  local times=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/system"; cp -a demo/system "$work/system"; rm -f "$work/system/README.md"
    mkdir -p -m 0700 "$work/system/Temp"
    local started ended
    started=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "$label: the run failed" >&2; return 1; }
    ended=$(date +%s%N)
    times+=($(( (ended - started) / 1000000 )))
  done
  last=$(printf '%s\n' "${times[@]}" | median)
  printf '%-40s %6s ms  (runs: %s)\n' "$label" "$last" "${times[*]}"
}

if [ -x "$linux" ]; then
  export PAKVISTA_SYSTEM_ROOT="$work/system" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
  shot="$work/linux.png"
  measure "Linux build" "$linux" --screenshot "$shot"; linux_ms=$last
  measure "Linux build: floor" "$(dirname "$linux")/start-floor" --screenshot "$shot"; linux_floor=$last
  unset PAKVISTA_SYSTEM_ROOT XDG_CONFIG_HOME QT_QPA_PLATFORM
else
  echo "no Linux build at $linux (scripts/bench.sh makes it)" >&2
fi

if [ -f "$windows" ] && command -v wine >/dev/null; then
  source scripts/wine-prefix.sh
  export WINEPREFIX="$work/wine" WINEDEBUG=-all
  ready_prefix
  wineserver -p 60 # kept running between the runs, as on a desktop that started a Wine program before
  # The floor runs from a folder beside the portable program's, with its DLLs and plugins.
  mkdir -p "$work/floor"
  for entry in build-windows/portable/*; do ln -s "$PWD/$entry" "$work/floor/"; done
  ln -s "$PWD/build-windows/bin/start-floor.exe" "$work/floor/"
  # As the portable zip's demo launcher starts it: the stand-in beside it answers for PowerShell.
  export PAKVISTA_SYSTEM_ROOT=$(winepath -w "$work/system")
  export PAKVISTA_POWERSHELL=$(winepath -w "$PWD/build-windows/portable/powershell-standin.exe")
  export LOCALAPPDATA="$PAKVISTA_SYSTEM_ROOT\\AppData\\Local"
  shot=$(winepath -w "$work/windows.png")
  measure "Windows build under Wine" wine "$windows" --screenshot "$shot"; windows_ms=$last
  measure "Windows build under Wine: floor" wine "$work/floor/start-floor.exe" --screenshot "$shot"; windows_floor=$last
  wineserver -k || true
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
if [ -n "${linux_ms:-}" ] && [ -n "${windows_ms:-}" ]; then
  echo "Windows build under Wine / Linux build: $(ratio "$windows_ms" "$linux_ms")x"
  echo "Windows build / its floor under Wine: $(ratio "$windows_ms" "$windows_floor")x;" \
       "Linux build / its floor: $(ratio "$linux_ms" "$linux_floor")x"
  echo "Wine's own part (its floor less the Linux floor): $(( windows_floor - linux_floor )) ms"
fi
