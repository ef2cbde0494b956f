#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the desktop files, and starts the installed
# program on a system root that does not exist yet: it must find its helper and its demo, seed
# the system root and load every demo package.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net --no-color "$prefix"/share/metainfo/*.metainfo.xml >/dev/null
test -x "$prefix/libexec/pakvista/powershell"
test -x "$prefix/libexec/pakvista/pakvista-keeper"
test ! -e "$prefix/bin/powershell"
for size in 16x16 48x48 256x256 scalable; do
  ls "$prefix/share/icons/hicolor/$size/apps/" | grep -q '^example.pakvista.Pakvista\.'
done

"$prefix/bin/pakvista" --version | grep -q '^pakvista 1.1.0$'
"$prefix/bin/pakvista" --help | head -1 | grep -q '^Usage: pakvista '
status=0
"$prefix/bin/pakvista" --no-such-option 2>/dev/null || status=$?
test "$status" -eq 2

export HOME="$work/home" PATH=/usr/bin:/bin
export PAKVISTA_SYSTEM_ROOT="$HOME/.local/share/pakvista/system"
unset XDG_DATA_HOME
output="$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$prefix/bin/pakvista" --screenshot "$work/shot.png" 2>&1)"
echo "$output"
grep -q '^packages: 31$' <<<"$output"
test -s "$work/shot.png"
grep -q "$HOME/Documents" "$PAKVISTA_SYSTEM_ROOT/registry.reg"
test ! -e "$PAKVISTA_SYSTEM_ROOT/README.md"
test "$(stat -c %a "$PAKVISTA_SYSTEM_ROOT/Temp")" = 700
echo "installed program loaded the demo"
