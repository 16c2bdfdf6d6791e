#!/bin/sh
# wine-unprivileged.sh HOME RUNNER PROGRAM [ARGS...]: runs a Windows program
# with RUNNER (wine-run.sh or wine64-run.sh) as the unprivileged user
# "nobody", in a Wine prefix of that user's own under HOME (Wine refuses a
# prefix that another user owns; the prefix is made on first use).
#
# Wine running as the superuser writes through the read-only attribute, so
# the Windows tests of that attribute only show Windows' answers for an
# unprivileged user. Exits 77 (skipped) when this is not the superuser:
# the ordinary run is unprivileged already.
set -eu
home=$1
shift
if [ "$(id -u)" != 0 ]; then
    echo "not the superuser: the ordinary run already plays as an unprivileged user"
    exit 77
fi
group=$(id -gn nobody)
mkdir -p "$home"
chown nobody:"$group" "$home"
exec setpriv --reuid=nobody --regid="$group" --clear-groups \
    env HOME="$home" FM_WINEPREFIX="$home/wineprefix" WINEPREFIX="$home/wineprefix" "$@"
