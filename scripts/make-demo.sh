#!/usr/bin/env bash
# Writes demo/system anew (manifests, state, logos, registry) from tools/demo-system.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/configure.sh >/dev/null
cmake --build build --target pakvista-demo-system >/dev/null
rm -rf "demo/system/Program Files" demo/system/registry.reg
build/bin/pakvista-demo-system demo demo/system
echo "demo/system written"
