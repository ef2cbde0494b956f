#!/usr/bin/env bash
# The one place that installs Debian packages: the ones Pakvista needs to build, test, fuzz, check
# its format and take screenshots, and any further packages named as arguments. Every script that
# builds runs it through scripts/configure.sh, the README's run.sh and test.sh among them. Does
# nothing when they are all present; stops, naming them, when some cannot be installed.
#   scripts/deps.sh [--windows] [PACKAGE…]
#     --windows  also everything the Windows build relies on: building Qt for Windows from
#                Debian's source, cross-building the program and its tests, running them under
#                Wine and making the installer and the zip (scripts/windows.sh and
#                scripts/windows-libs.sh ask for it before their long steps)
#     --desktop  also what trying the program by hand under Xvfb takes: a window manager, real
#                input and screenshots of the whole screen (scripts/xvfb-desktop.sh)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libgl-dev
  libpugixml-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream
  fonts-open-sans fonts-dejavu-core fonts-dejavu-extra fonts-material-design-icons-iconfont fonts-symbola
)

windows_packages=(
  # The cross compiler (posix threads), its binary tools and the import libraries it links.
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  # zlib for Windows, which the tests' compressed fixtures are read with.
  libz-mingw-w64-dev
  # Qt's source is fetched and unpacked by apt-get source and dpkg-source (xz), then patched; its
  # build runs the host's Qt tools; GoogleTest is built from Debian's source of it.
  dpkg-dev xz-utils patch qt6-base-dev-tools googletest
  # Running the program and its tests, making the installer and the portable zip.
  wine wine64 nsis zip
)

desktop_packages=(openbox xdotool x11-utils imagemagick)

case "${1:-}" in
  --windows) shift; packages+=("${windows_packages[@]}") ;;
  --desktop) shift; packages+=("${desktop_packages[@]}") ;;
esac
packages+=("$@")

missing_packages() {
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}

mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! { "${sudo[@]}" apt-get update -qq && "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
  echo "deps: apt-get failed (see above)"
fi
# What the steps after this rely on is checked here, before any of them runs.
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -ne 0 ]; then
  echo "deps: these Debian packages are needed and are not installed: ${missing[*]}" >&2
  exit 1
fi
