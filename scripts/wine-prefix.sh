# Wine prefixes as the Windows scripts use them (sourced by scripts/windows.sh,
# scripts/windows-run.sh and bench/start-time.sh).

# Makes the prefix $WINEPREFIX ready once: Wine's first start in a fresh prefix takes a while, and a
# program run while wineserver still sets the prefix up may hang. Wine's server and helpers of that
# start are gone afterwards, so the first program run there starts afresh.
ready_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows: making the Wine prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
  fi
  wine cmd /c exit 0 >/dev/null 2>&1
  wineserver -w
}

# Puts the fonts the program's faces fall back on (Segoe UI to Open Sans, the icon faces to
# Material Icons), where Windows would have its own, into a folder where Wine's programs find them.
install_fonts() { # folder
  mkdir -p "$1"
  cp -f /usr/share/fonts/truetype/open-sans/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf \
        /usr/share/fonts/truetype/material-design-icons-iconfont/*.ttf "$1"/
}
