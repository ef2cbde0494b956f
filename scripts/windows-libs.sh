#!/usr/bin/env bash
# Builds, once, the libraries the Windows build links, for 64-bit Windows with MinGW-w64: Qt (from
# Debian's own source of the Qt this machine has, its upstream security patches applied), pugixml
# (from Debian's source) and GoogleTest (from /usr/src/googletest). Each goes into a cache outside
# the checkout, in a folder named after its version and a key of how it is built, so later runs,
# other clones and CI on this machine reuse it; a half-built library never lands there.
#   scripts/windows-libs.sh           build what is missing, then print the three prefixes, one a line
#   scripts/windows-libs.sh --check   print them when all three are cached; exit 1 otherwise
#   scripts/windows-libs.sh --where   print where they are or would be
# The cache is $PAKVISTA_WINDOWS_CACHE, by default ${XDG_CACHE_HOME:-~/.cache}/pakvista-windows.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
cache="${PAKVISTA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pakvista-windows}"
toolchain="$source/packaging/windows/toolchain-mingw64.cmake"
jobs=$(nproc)

say() { echo "windows-libs: $*" >&2; }

# What Qt is built with. Qt's bundled third-party libraries stand in for the system's; what the
# program does not use is left out (tablet events too: Debian's tarball lacks the wintab headers).
qt_features=(sql network dbus xml testlib printsupport concurrent opengl vulkan zstd icu glib
             pkg_config tabletevent direct2d)
qt_bundled=(zlib pcre2 png jpeg harfbuzz freetype doubleconversion)
qt_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
            -DFEATURE_freetype=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
for f in "${qt_features[@]}"; do qt_options+=("-DFEATURE_$f=OFF"); done
for f in "${qt_bundled[@]}"; do qt_options+=("-DFEATURE_system_$f=OFF"); done
# Debian's fixes of upstream security faults; its other patches are about Debian's own build.
qt_debian_patches=(cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff cve-2023-24607.patch)
qt_own_patches=("$source"/packaging/windows/qt-*.patch)

version_of() { dpkg-query -W -f='${Version}' "$1"; }
# A short key of everything that shapes a build, so a change of options builds anew.
key_of() { { printf '%s\n' "$@"; cat "$toolchain"; } | sha256sum | cut -c1-12; }

# The three prefixes, from the versions Debian has installed and the keys above.
find_prefixes() {
  qt_version=$(version_of qt6-base-dev 2>/dev/null || echo none)
  qt_prefix="$cache/qt-$qt_version-$(key_of "${qt_options[@]}" "${qt_debian_patches[@]}" "$(cat "${qt_own_patches[@]}")")"
  pugixml_version=$(version_of libpugixml-dev 2>/dev/null || echo none)
  pugixml_prefix="$cache/pugixml-$pugixml_version-$(key_of static)"
  gtest_version=$(version_of googletest 2>/dev/null || echo none)
  gtest_prefix="$cache/googletest-$gtest_version-$(key_of static)"
}

if [ "${1:-}" = "--where" ]; then
  find_prefixes
  printf '%s\n' "$qt_prefix" "$pugixml_prefix" "$gtest_prefix"
  exit 0
fi
if [ "${1:-}" = "--check" ]; then
  find_prefixes
  for p in "$qt_prefix" "$pugixml_prefix" "$gtest_prefix"; do [ -d "$p" ] || exit 1; done
  printf '%s\n' "$qt_prefix" "$pugixml_prefix" "$gtest_prefix"
  exit 0
fi

scripts/deps.sh --windows >&2
# Everything cached: nothing to build, nothing to wait for (the cache may even be read-only).
find_prefixes
if [ -d "$qt_prefix" ] && [ -d "$pugixml_prefix" ] && [ -d "$gtest_prefix" ]; then
  printf '%s\n' "$qt_prefix" "$pugixml_prefix" "$gtest_prefix"
  exit 0
fi
mkdir -p "$cache/src"
# One build at a time on this machine: a second run (another clone, CI) waits for the first and
# then finds what it built, instead of building the same beside it or over its work folder.
exec 9>"$cache/.build.lock"
if ! flock -n 9; then
  say "the libraries for Windows are being built by another run; waiting for it"
  flock 9
fi
find_prefixes

# Debian's source packages are fetched from the suite this machine installs from, so a deb-src
# entry is added beside its deb entries once.
fetch_source() { # package version → the unpacked, unpatched source folder, printed
  local package=$1 version=$2 dir
  dir="$cache/src/$package-$version"
  if [ ! -d "$dir" ]; then
    if ! apt-get source --print-uris -qq "$package=$version" >/dev/null 2>&1; then
      say "adding Debian's source packages to apt's sources"
      local sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
      if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
          | "${sudo[@]}" tee /etc/apt/sources.list.d/pakvista-deb-src.sources >/dev/null
      else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
          | "${sudo[@]}" tee /etc/apt/sources.list.d/pakvista-deb-src.list >/dev/null
      fi
      "${sudo[@]}" apt-get update -qq
    fi
    local download
    download=$(mktemp -d "$cache/src/.download.XXXXXX")
    (cd "$download" && apt-get source --download-only -qq "$package=$version" >/dev/null 2>&1) \
      || { say "fetching the source of $package $version failed"; exit 1; }
    # apt checked the files against the suite's signed index when it fetched them.
    dpkg-source --skip-patches -x "$download"/*.dsc "$download/tree" >"$download.log" 2>&1 \
      || { cat "$download.log" >&2; say "unpacking $package failed"; exit 1; }
    rm -f "$download.log"
    mv "$download/tree" "$dir"
    rm -rf "$download"
  fi
  echo "$dir"
}

# Builds one CMake project for Windows into PREFIX, through a work folder that is renamed into
# place only when the install succeeded. A build that was interrupted (the machine went down, the
# session ended) goes on where it stopped: its work folder is kept until the install succeeds, and
# configured again only when it never was.
build_into() { # prefix source-dir cmake-options…
  local prefix=$1 src=$2; shift 2
  local work="$prefix.work"
  if [ -f "$work/build/build.ninja" ]; then
    say "going on with the build interrupted in $work"
  else
    rm -rf "$work"
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work.log" 2>&1 \
      || { say "configuring failed; see $work.log"; tail -n 30 "$work.log" >&2; rm -rf "$work"; exit 1; }
  fi
  cmake --build "$work/build" -j "$jobs" >>"$work.log" 2>&1 \
    || { say "building failed; see $work.log"; tail -n 30 "$work.log" >&2; exit 1; }
  # Installed into a staging folder first, so the prefix appears whole or not at all.
  rm -rf "$work/stage"
  DESTDIR="$work/stage" cmake --install "$work/build" >>"$work.log" 2>&1
  mv "$work/stage$prefix" "$prefix"
  rm -rf "$work" "$work.log"
}

if [ ! -d "$qt_prefix" ]; then
  say "building Qt $qt_version for Windows into $qt_prefix (about half an hour on two idle cores, once)"
  started=$(date +%s)
  src=$(fetch_source qt6-base "$qt_version")
  patched="$qt_prefix.src"
  # The patched source an interrupted build was configured from stays as it was (patched anew,
  # its files would be newer than what was built from them, and much would be built again).
  if [ ! -f "$patched/.patched" ] || [ ! -f "$qt_prefix.work/build/build.ninja" ]; then
    rm -rf "$patched" "$qt_prefix.work"; cp -a "$src" "$patched"
    for p in "${qt_debian_patches[@]}"; do patch -s -d "$patched" -p1 <"$patched/debian/patches/$p"; done
    for p in "${qt_own_patches[@]}"; do patch -s -d "$patched" -p1 <"$p"; done
    touch "$patched/.patched"
  fi
  # Progress: Ninja's [done/total] count every five minutes while the build runs.
  (while sleep 300; do
     line=$(grep -ao '\[[0-9]*/[0-9]*\]' "$qt_prefix.work.log" 2>/dev/null | tail -n 1)
     [ -n "$line" ] && say "Qt: $line after $(( ($(date +%s) - started) / 60 )) min"
   done) &
  watcher=$!
  trap 'kill $watcher 2>/dev/null' EXIT
  build_into "$qt_prefix" "$patched" "${qt_options[@]}"
  kill $watcher 2>/dev/null; trap - EXIT
  rm -rf "$patched"
  say "Qt built in $(( ($(date +%s) - started) / 60 )) min"
fi

if [ ! -d "$pugixml_prefix" ]; then
  say "building pugixml $pugixml_version for Windows"
  src=$(fetch_source pugixml "$pugixml_version")
  build_into "$pugixml_prefix" "$src" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
fi

if [ ! -d "$gtest_prefix" ]; then
  say "building GoogleTest $gtest_version for Windows"
  build_into "$gtest_prefix" /usr/src/googletest -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
fi

printf '%s\n' "$qt_prefix" "$pugixml_prefix" "$gtest_prefix"
