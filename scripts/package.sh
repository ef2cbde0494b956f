#!/usr/bin/env bash
# Builds the Debian package of Pakvista into build-package/, shows what it holds and what
# lintian says of it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/configure.sh package >/dev/null
cmake --build build-package
(cd build-package && cpack >/dev/null)
deb="$(ls build-package/pakvista_*.deb)"
echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "== contents"
dpkg-deb -c "$deb" | grep -v '/demo-system/.' 
echo "== lintian"
lintian --tag-display-limit 0 "$deb" || true
echo "Install it with: sudo apt-get install ./$deb"
