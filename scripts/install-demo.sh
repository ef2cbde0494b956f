#!/usr/bin/env bash
# Copies the demo system root to the folder given, filling in this user's folders.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: install-demo.sh TARGET}"

mkdir -p "$(dirname "$target")"
cp -a demo/system "$target"
rm -f "$target/README.md"
# Registry strings escape a backslash as \\; these paths have none.
sed -i "s|@HOME@|$HOME|g" "$target/registry.reg"
mkdir -p -m 0700 "$target/Temp"
echo "Pakvista: installed the demo system in $target"
