#!/bin/sh
# Runs a Windows program under Wine with a prefix inside the build tree.
# The prefix is made on first use; WINEPREFIX may be set from outside.
# Without DISPLAY, the display that xdisplay.sh started for the test run
# (FM_DISPLAY_FILE) is used. Called as wine64-run.sh (a link to this
# script) it runs 64-bit programs with Wine's 64-bit loader, which needs no
# 32-bit code on the machine. With FM_WINE_LOADER set (wine32-run.sh sets
# it) that loader runs the program; FM_WINE_OVERRIDES adds DLL overrides.
: "${WINEPREFIX:=${FM_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${FM_WINE_OVERRIDES:+;$FM_WINE_OVERRIDES}"
if [ -z "${DISPLAY:-}" ] && [ -n "${FM_DISPLAY_FILE:-}" ] && [ -s "$FM_DISPLAY_FILE" ]; then
    DISPLAY=$(head -n 1 "$FM_DISPLAY_FILE")
    export DISPLAY
fi
case "$0" in
*wine64-run.sh)
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@" ;;
esac
if [ -n "${FM_WINE_LOADER:-}" ]; then
    exec "$FM_WINE_LOADER" "$@"
fi
exec wine "$@"
