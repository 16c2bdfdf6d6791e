#!/bin/sh
# Runs a Windows program under Wine with a prefix inside the build tree.
# The prefix is made on first use; WINEPREFIX may be set from outside.
# Called as wine64-run.sh (a link to this script) it runs 64-bit programs
# with Wine's 64-bit loader, which needs no 32-bit code on the machine.
: "${WINEPREFIX:=${FM_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
case "$0" in
*wine64-run.sh)
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@" ;;
esac
exec wine "$@"
