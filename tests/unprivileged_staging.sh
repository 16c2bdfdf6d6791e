#!/bin/sh
# unprivileged_staging.sh WORK RUNNER PROGRAM [ARGS...]: plays PROGRAM
# through cmake/wine-unprivileged.sh from a checkout that the user "nobody"
# cannot enter, as a clone in the superuser's home (mode 700) is.
#
# The runners of cmake/ and PROGRAM with the DLLs beside it are copied into
# WORK/locked (the superuser's, mode 700) and run from there, so the
# unprivileged run must stage every file it needs: PROGRAM, its DLLs, RUNNER
# and the runners RUNNER executes in turn (wine32-run.sh runs wine-run.sh).
# A file left behind fails the run. Exits 77 (skipped) when this is not the
# superuser: no other user's run stages anything.
set -eu
if [ "$(id -u)" != 0 ]; then
    echo "not the superuser: nothing is staged"
    exit 77
fi
cmake=$(cd "$(dirname "$0")/../cmake" && pwd)
work=$1
runner=$2
program=$3
shift 3
locked=$work/locked
rm -rf "$locked/cmake" "$locked/bin"
mkdir -p "$locked/cmake" "$locked/bin"
chmod 700 "$work" "$locked"
cp -P "$cmake"/*.sh "$locked/cmake/"
cp -p "$program" "$locked/bin/"
for dll in "$(dirname "$program")"/*.dll "$(dirname "$program")"/*.DLL; do
    [ -f "$dll" ] && cp -p "$dll" "$locked/bin/"
done
exec "$locked/cmake/wine-unprivileged.sh" "$locked/unprivileged" \
    "$locked/cmake/$(basename "$runner")" "$locked/bin/$(basename "$program")" "$@"
