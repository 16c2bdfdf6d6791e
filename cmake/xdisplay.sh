#!/bin/sh
# xdisplay.sh start|stop FILE: the X display that the Wine tests show their
# dialogs and message boxes on.
#
# start: with DISPLAY set, writes it to FILE. Without, starts Xvfb on a
#   display number that Xvfb picks free itself (-displayfd) and writes ":N"
#   and Xvfb's process id to FILE, one a line. wine-run.sh reads the first.
# stop: ends the Xvfb that start started, if any, and removes FILE.
set -eu
what=$1
file=$2
case $what in
start)
    if [ -n "${DISPLAY:-}" ]; then
        echo "$DISPLAY" >"$file"
        exit 0
    fi
    command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (Debian package xvfb)" >&2; exit 1; }
    rm -f "$file" "$file.number"
    # Its own session and no tie to our output: ctest waits for the test's
    # output to close, and Xvfb outlives this script.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file.number" </dev/null >/dev/null 2>&1 &
    pid=$!
    tries=0
    while [ ! -s "$file.number" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
            echo "Xvfb did not start" >&2
            kill $pid 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    printf ':%s\n%s\n' "$(head -n 1 "$file.number")" $pid >"$file"
    rm -f "$file.number"
    echo "display $(head -n 1 "$file") (Xvfb $pid)"
    ;;
stop)
    [ -f "$file" ] || exit 0
    pid=$(sed -n 2p "$file")
    if [ -n "$pid" ] && grep -q Xvfb "/proc/$pid/cmdline" 2>/dev/null; then
        kill "$pid"
    fi
    rm -f "$file"
    ;;
*)
    echo "usage: xdisplay.sh start|stop FILE" >&2
    exit 2
    ;;
esac
