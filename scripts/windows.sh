#!/usr/bin/env bash
# Pakvista for Windows, made on this machine: MinGW-w64 builds the program, its tests and the
# stand-in powershell.exe against Qt built for Windows (once, into a cache: scripts/windows-libs.sh),
# Wine runs the tests, CPack makes the installer (NSIS) and the portable zip.
#   scripts/windows.sh           build everything into build-windows/, run the tests under Wine,
#                                make build-windows/pakvista-VERSION-setup.exe and the portable
#                                build-windows/pakvista-VERSION-windows.zip (the tests try both)
#   scripts/windows.sh --build   the program, the stand-in and the packages, without the tests
#   scripts/windows.sh --check   what CI runs: everything built, the tests of the Windows face (the
#                                installer's among them) and a first start of the portable program
#                                under Wine (the whole suite under Wine takes too long there)
#   scripts/windows.sh --cached  exit 0 when the libraries for Windows are cached
# scripts/windows-run.sh runs the built program under Wine on the demo store.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
dir=$source/build-windows
export WINEDEBUG=-all

say() { echo "windows: $*" >&2; }
timed() { # label command… : runs the command and says how long it took
  local label=$1 started; shift
  started=$(date +%s)
  say "$label"
  "$@"
  say "$label: done in $(( $(date +%s) - started )) s"
}

mode=${1:-all}
case "$mode" in
  --cached) exec scripts/windows-libs.sh --check >/dev/null ;;
  --build|--check|all) ;;
  --run) echo "windows.sh: --run is scripts/windows-run.sh now" >&2; exit 2 ;;
  *) echo "windows.sh: no option '$mode' (see the top of scripts/windows.sh)" >&2; exit 2 ;;
esac

# Every package the steps below rely on, there before the long ones start.
scripts/deps.sh --windows >&2
source scripts/wine-prefix.sh
mapfile -t libs < <(scripts/windows-libs.sh)
[ ${#libs[@]} -eq 3 ] || { say "the libraries for Windows are missing"; exit 1; }

build_pakvista() {
  mkdir -p "$dir"
  cmake -S "$source" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source/packaging/windows/toolchain-mingw64.cmake" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$source/scripts/compile-cache" -DCMAKE_C_COMPILER_LAUNCHER="$source/scripts/compile-cache" \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -DPAKVISTA_WINDOWS_PREFIXES="$(IFS=';'; echo "${libs[*]}")" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DPAKVISTA_BENCHMARKS=OFF -DPAKVISTA_GALLERY=OFF >"$dir/configure.log" 2>&1 \
    || { tail -n 40 "$dir/configure.log" >&2; say "configuring failed; see $dir/configure.log"; exit 1; }
  local targets=()
  case "$mode" in
    --build) targets=(--target pakvista powershell pakvista-hello start-floor) ;;
    # CI's leg: the packages and the tests of the Windows face, not the rest of the suite.
    --check) targets=(--target pakvista powershell pakvista-hello start-floor windows_platform_tests) ;;
  esac
  cmake --build "$dir" "${targets[@]}" >"$dir/build.log" 2>&1 \
    || { grep -v '^\[' "$dir/build.log" | tail -n 60 >&2; say "the build failed; see $dir/build.log"; exit 1; }
}
timed "building Pakvista for Windows in build-windows/" build_pakvista

# The installer, the zip, and the portable folder unpacked in build-windows/portable (what the zip
# holds), which the first start and bench/start-time.sh run.
make_packages() {
  (cd "$dir" && cpack -C Release >"$dir/cpack.log" 2>&1) \
    || { tail -n 40 "$dir/cpack.log" >&2; say "making the packages failed; see $dir/cpack.log"; exit 1; }
  rm -rf "$dir/portable"
  cmake --install "$dir" --prefix "$dir/portable" --strip >"$dir/install.log" 2>&1 \
    || { tail -n 40 "$dir/install.log" >&2; say "installing into build-windows/portable failed"; exit 1; }
  local setup zip
  setup=$(ls "$dir"/pakvista-*-setup.exe) zip=$(ls "$dir"/pakvista-*-windows.zip)
  say "made $setup ($(du -h "$setup" | cut -f1)) and $zip ($(du -h "$zip" | cut -f1)); the portable folder takes $(du -sh "$dir/portable" | cut -f1)"
}
timed "making the installer and the portable zip" make_packages

# One Wine prefix for each test that runs at once (their registry settings must not meet); the
# offscreen platform of the tests reads its fonts from one folder.
ready_test_prefixes() {
  for slot in $(seq 1 "$(nproc)"); do
    WINEPREFIX="$dir/wineprefix-$slot" ready_prefix
  done
  install_fonts "$dir/fonts"
}

# The portable program's first start under Wine, as its demo launcher makes it: it lists a copy
# of the demo store through the stand-in powershell.exe.
first_start() {
  local root listed said
  root=$(mktemp -d)
  said="$root/said.txt"
  export WINEPREFIX="$dir/wineprefix-1"
  listed=$(PAKVISTA_SYSTEM_ROOT=$(winepath -w "$root/system") \
             wine cmd /c "$(winepath -w "$dir/portable/try-the-demo.cmd")" --list 2>"$said" | tr -d '\r')
  said=$(tr -d '\r' <"$said")
  rm -rf "$root"
  # The demo holds a package whose registration is broken: PowerShell reports it beside the list.
  grep -Eq '^[1-9][0-9]* packages are installed:$' <<<"$(head -n 1 <<<"$listed")" \
    || { say "the first start under Wine said: $listed $said"; return 1; }
  say "the first start under Wine listed the demo: $(head -n 1 <<<"$listed")"
}

case "$mode" in
  all)
    ready_test_prefixes
    timed "running the tests under Wine" bash -c 'cd "$1" && ctest --output-on-failure --timeout 120 -j "$(nproc)"' _ "$dir"
    say "not run under Wine: $(grep -c '^[A-Za-z]' tests/windows/not-under-wine.txt) tests, each with its reason in tests/windows/not-under-wine.txt" ;;
  --check)
    ready_test_prefixes
    timed "running the tests of the Windows face under Wine" \
      bash -c 'cd "$1" && ctest --output-on-failure --timeout 120 -j "$(nproc)" -R "^Windows"' _ "$dir" ;;
esac
[ "$mode" = --build ] || timed "starting the portable program under Wine" first_start
