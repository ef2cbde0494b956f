#!/usr/bin/env bash
# Start to a loaded window: how long `pakvista --screenshot` takes, from the process's start to the
# picture of the loaded window, on a copy of the demo store, under Xvfb. The Linux build always;
# the Windows build (build-windows/portable) under Wine beside it when it was built, with the
# Wine server kept running between runs as it is on a desktop that has started a Wine program
# before. Each figure is the median of RUNS runs (default 5).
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
  printf '%-40s %6s ms  (runs: %s)\n' "$label" "$(printf '%s\n' "${times[@]}" | median)" "${times[*]}"
}

if [ -x "$linux" ]; then
  PAKVISTA_SYSTEM_ROOT="$work/system" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
    measure "Linux build, stand-in system" "$linux" --screenshot "$work/linux.png"
else
  echo "no Linux build at $linux (scripts/bench.sh makes it)" >&2
fi

if [ -f "$windows" ] && command -v wine >/dev/null; then
  export WINEPREFIX="$work/wine" WINEDEBUG=-all
  wineboot --init >/dev/null 2>&1 || true
  wine cmd /c exit 0 >/dev/null 2>&1 || true
  wineserver -p 60 2>/dev/null || true # already running for this prefix
  root=$(winepath -w "$work/system")
  PAKVISTA_SYSTEM_ROOT="$root" PAKVISTA_POWERSHELL=$(winepath -w build-windows/portable/powershell-standin.exe) \
    measure "Windows build under Wine, stand-in PowerShell" wine "$windows" --screenshot "$(winepath -w "$work/windows.png")"
  wineserver -k || true
fi
