#!/usr/bin/env bash
# Checks that every C++ line changed since the project took its .clang-format is laid out as that
# file says; older lines are left as they are until they change. Prints what clang-format would
# make of the lines that are not, and fails then.
#   scripts/format-check.sh [BASE]   BASE: the commit to compare with (default: the one that
#                                    brought .clang-format)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh >&2
base="${1:-$(git log --diff-filter=A --format=%H -- .clang-format | tail -n 1)}"
if [ -z "$base" ] || ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "format-check: the commit that brought .clang-format is not in this clone; nothing to compare with" >&2
  exit 1
fi
diff="$(git clang-format --diff --extensions cpp,h "$base" -- 2>&1)"
case "$diff" in
  "" | "no modified files to format" | "clang-format did not modify any files")
    echo "format-check: the lines changed since ${base:0:10} are laid out as .clang-format says"
    exit 0 ;;
esac
echo "$diff"
echo "format-check: lay these lines out as shown (git clang-format ${base:0:10} does it)" >&2
exit 1
