#!/usr/bin/env bash
# The one configure step every script shares: it makes sure the Debian packages are there
# (scripts/deps.sh, with the extra ones a kind of build needs), configures that kind's build
# folder and prints the folder's name.
#   scripts/configure.sh [KIND]
#     build     the program, its tests, benchmarks and galleries, with debug information (the default)
#     sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer, no benchmarks
#     bench     optimised, benchmarks only
#     fuzz      the fuzz targets, built by clang
#     package   optimised, the program alone, for the Debian package
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-build}"
compilers=()
extra_packages=()
case "$kind" in
  build)    dir=build;          options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-sanitize; options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKVISTA_SANITIZE=ON
                                         -DPAKVISTA_BENCHMARKS=OFF -DPAKVISTA_GALLERY=OFF) ;;
  bench)    dir=build-bench;    options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) ;;
  fuzz)     dir=build-fuzz;     options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKVISTA_FUZZ=ON -DBUILD_TESTING=OFF
                                         -DPAKVISTA_BENCHMARKS=OFF -DPAKVISTA_GALLERY=OFF)
            compilers=(CC=clang CXX=clang++) ;;
  package)  dir=build-package;  options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPAKVISTA_BENCHMARKS=OFF
                                         -DPAKVISTA_GALLERY=OFF)
            extra_packages=(dpkg-dev lintian) ;;
  *) echo "configure.sh: no build kind '$kind'" >&2; exit 2 ;;
esac

scripts/deps.sh "${extra_packages[@]}" >&2
# Every build compiles through the shared compiler cache; precompiled headers would tie each
# object to the checkout that made it, so the cache does their work instead.
launcher="$PWD/scripts/compile-cache"
env "${compilers[@]}" cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
  -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON "${options[@]}" >/dev/null
echo "$dir"
