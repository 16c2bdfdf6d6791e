#!/bin/sh
# Runs a Windows program under Wine with a prefix inside the build tree.
# The prefix is made on first use; WINEPREFIX may be set from outside.
: "${WINEPREFIX:=${FM_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec wine "$@"
