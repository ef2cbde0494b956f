#!/usr/bin/env bash
# The one place that installs Debian packages: the ones Pakvista needs to build, test, fuzz, check
# its format and take screenshots, and any further packages named as arguments. Every script that
# builds runs it through scripts/configure.sh, the README's run.sh and test.sh among them. Does
# nothing when they are all present.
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

packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
