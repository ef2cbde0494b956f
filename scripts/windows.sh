#!/usr/bin/env bash
# Pakvista for Windows, made on this machine: MinGW-w64 builds the program, its tests and the
# stand-in powershell.exe against Qt built for Windows (once, into a cache: scripts/windows-libs.sh),
# Wine runs the tests, NSIS makes the installer.
#   scripts/windows.sh               build everything into build-windows/, run the tests under Wine,
#                                    make build-windows/pakvista-VERSION-setup.exe and the portable
#                                    build-windows/pakvista-VERSION-windows.zip
#   scripts/windows.sh --build       the same without building and running the tests
#   scripts/windows.sh --check       build everything, run the tests of the Windows face and a first
#                                    start of the portable program under Wine, make the packages
#                                    (what CI runs: the whole suite under Wine takes too long there)
#   scripts/windows.sh --run ARGS…   run the built pakvista.exe under Wine against a copy of the demo
#                                    store, the stand-in powershell.exe answering for PowerShell;
#                                    $WINEPREFIX when set, else a prefix of its own
#   scripts/windows.sh --cached      exit 0 when the libraries for Windows are cached (CI asks)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
dir=$source/build-windows
version=$(sed -n 's/^project(Pakvista VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mingw=x86_64-w64-mingw32
mingw_dlls=(/usr/lib/gcc/$mingw/12-posix /usr/$mingw/lib)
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
  --run|--build|--check|all) ;;
  *) echo "windows.sh: no option '$mode' (see the top of scripts/windows.sh)" >&2; exit 2 ;;
esac

# Every package the steps below rely on, there before the long ones start.
scripts/deps.sh --windows >&2

# A Wine prefix made ready once: Wine's first start in a fresh prefix takes a while, and a
# program run while wineserver still sets the prefix up may hang.
ready_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
  fi
  wine cmd /c exit 0 >/dev/null 2>&1 || true
  # Wine's server and helpers of that start gone too, so the first program run there starts afresh.
  wineserver -w || true
}

# Fonts the program's faces fall back on (Segoe UI to Open Sans, the icon faces to Material Icons),
# where Windows would have its own, put where Wine's programs find them.
install_fonts() { # folder
  mkdir -p "$1"
  cp -f /usr/share/fonts/truetype/open-sans/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf \
        /usr/share/fonts/truetype/material-design-icons-iconfont/*.ttf "$1"/ 2>/dev/null || true
}

if [ "$mode" = --run ]; then
  program="$dir/portable/pakvista.exe"
  [ -x "$program" ] || { echo "windows.sh: build first (scripts/windows.sh --build)" >&2; exit 1; }
  shift
  export WINEPREFIX="${WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/pakvista/wine}"
  ready_prefix
  install_fonts "$WINEPREFIX/drive_c/windows/Fonts"
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  cp -a "$dir/portable/demo-system" "$root/system"
  PAKVISTA_SYSTEM_ROOT=$(winepath -w "$root/system")
  PAKVISTA_POWERSHELL=$(winepath -w "$dir/portable/powershell-standin.exe")
  export PAKVISTA_SYSTEM_ROOT PAKVISTA_POWERSHELL
  # Wine draws its windows on an X display; without one a window (or --screenshot) never appears.
  [ -n "${DISPLAY:-}" ] || say "no X display (\$DISPLAY): --list and --version work; for a window run under xvfb-run or set DISPLAY"
  exec wine "$program" "$@"
fi

mapfile -t libs < <(scripts/windows-libs.sh)
qt=${libs[0]}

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
  [ "$mode" = --build ] && targets=(--target pakvista powershell)
  cmake --build "$dir" "${targets[@]}" >"$dir/build.log" 2>&1 \
    || { grep -v '^\[' "$dir/build.log" | tail -n 60 >&2; say "the build failed; see $dir/build.log"; exit 1; }
}
timed "building Pakvista for Windows in build-windows/" build_pakvista

# The portable folder: the program, the stand-in powershell.exe and the demo store, the Qt and
# MinGW libraries they load (closed over their imports) and Qt's plugins for windows, for the
# offscreen platform and for the picture formats a logo may be in.
assemble_portable() {
  local out=$dir/portable
  rm -rf "$out"; mkdir -p "$out/platforms" "$out/imageformats"
  cp "$dir/bin/pakvista.exe" "$out/"
  cp "$dir/bin/powershell.exe" "$out/powershell-standin.exe"
  cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$out/platforms/"
  cp "$qt/plugins/imageformats/qgif.dll" "$qt/plugins/imageformats/qjpeg.dll" "$qt/plugins/imageformats/qico.dll" "$out/imageformats/"
  cp -a demo/system "$out/demo-system"
  rm -f "$out/demo-system/README.md"
  cp assets/pakvista.ico "$out/"
  # Every DLL named by an import of what is there already, found in Qt's or MinGW's folders; the
  # system's own DLLs are not in those folders and stay behind.
  local added=1
  while [ $added -eq 1 ]; do
    added=0
    while read -r name; do
      [ -e "$out/$name" ] && continue
      for folder in "$qt/bin" "${mingw_dlls[@]}"; do
        if [ -f "$folder/$name" ]; then cp "$folder/$name" "$out/"; added=1; break; fi
      done
    done < <(find "$out" -path "$out/demo-system" -prune -o \( -name '*.exe' -o -name '*.dll' \) -print0 \
               | xargs -0 -r $mingw-objdump -p | sed -n 's/^\s*DLL Name: //p' | sort -u)
  done
  # Debugging information stays behind: it would make the folder three times as large.
  find "$out" -path "$out/demo-system" -prune -o \( -name '*.exe' -o -name '*.dll' \) -print0 \
    | xargs -0 -r $mingw-strip --strip-unneeded
  say "the portable folder takes $(du -sh "$out" | cut -f1)"
}
timed "assembling the portable folder" assemble_portable

# One Wine prefix for each test that runs at once (their registry settings must not meet); the
# offscreen platform of the tests reads its fonts from one folder.
ready_test_prefixes() {
  for slot in $(seq 1 "$(nproc)"); do
    WINEPREFIX="$dir/wineprefix-$slot" ready_prefix
  done
  install_fonts "$dir/fonts"
}

# The portable program's first start under Wine: it lists a copy of its demo store through the
# stand-in powershell.exe.
first_start() {
  local root listed
  root=$(mktemp -d)
  cp -a "$dir/portable/demo-system" "$root/system"
  export WINEPREFIX="$dir/wineprefix-1"
  listed=$(PAKVISTA_SYSTEM_ROOT=$(winepath -w "$root/system" 2>/dev/null) \
           PAKVISTA_POWERSHELL=$(winepath -w "$dir/portable/powershell-standin.exe" 2>/dev/null) \
           wine "$dir/portable/pakvista.exe" --list 2>&1 | tr -d '\r' | head -n 1) || true
  rm -rf "$root"
  [ "$listed" = "30 packages are installed:" ] || { say "the first start under Wine said: $listed"; return 1; }
  say "the first start under Wine listed the demo: $listed"
}

case "$mode" in
  all)
    ready_test_prefixes
    timed "running the tests under Wine" bash -c 'cd "$1" && ctest --output-on-failure --timeout 120 -j "$(nproc)"' _ "$dir"
    say "not run under Wine: $(grep -c '^[A-Za-z]' tests/windows/not-under-wine.txt) tests, each with its reason in tests/windows/not-under-wine.txt" ;;
  --check)
    ready_test_prefixes
    timed "running the tests of the Windows face under Wine" \
      bash -c 'cd "$1" && ctest --output-on-failure --timeout 120 -j "$(nproc)" -R "^Windows"' _ "$dir"
    timed "starting the portable program under Wine" first_start ;;
esac

make_packages() {
  local zip=$dir/pakvista-$version-windows.zip setup=$dir/pakvista-$version-setup.exe
  rm -f "$zip"
  (cd "$dir" && rm -rf "pakvista-$version" && cp -a portable "pakvista-$version" \
     && zip -qr "$zip" "pakvista-$version" && rm -rf "pakvista-$version")
  # The installer takes the program alone: the stand-in and the demo are for trying it under Wine.
  local staged=$dir/installer-files
  rm -rf "$staged"; cp -a "$dir/portable" "$staged"
  rm -rf "$staged/demo-system" "$staged/powershell-standin.exe"
  # The uninstaller removes exactly what was installed, deepest first.
  (cd "$staged" && { find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
                     find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'; }) \
    > "$dir/installer-files.nsh"
  makensis -V2 -DVERSION="$version" -DSOURCE="$staged" -DOUTFILE="$setup" -DFILELIST="$dir/installer-files.nsh" \
    packaging/windows/installer.nsi >/dev/null
  say "made $setup ($(du -h "$setup" | cut -f1)) and $zip ($(du -h "$zip" | cut -f1))"
}
timed "making the installer and the portable zip" make_packages
