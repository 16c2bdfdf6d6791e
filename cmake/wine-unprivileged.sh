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
#
# The clone may lie where "nobody" cannot go (the superuser's home, mode
# 700). The run then takes a place of its own that the user reaches,
# /tmp/fm-unprivileged-HASH (HASH of HOME, so each build tree keeps its
# own prefix there): HOME moves there, and RUNNER, PROGRAM and every
# argument that is a file the user cannot reach are copied into its bin/
# folder (a program with the DLLs beside it, a runner with the runners
# beside it), afresh when they changed.
# The program runs in HOME, not in the caller's folder.
set -eu
home=$1
shift
if [ "$(id -u)" != 0 ]; then
    echo "not the superuser: the ordinary run already plays as an unprivileged user"
    exit 77
fi
group=$(id -gn nobody)
as_nobody() {
    setpriv --reuid=nobody --regid="$group" --clear-groups "$@"
}
# Whether the user can reach a path: every folder above it lets it through.
reaches() {
    as_nobody test -e "$1" 2>/dev/null
}

mkdir -p "$home"
if ! as_nobody test -x "$(dirname "$home")" 2>/dev/null; then
    place=/tmp/fm-unprivileged-$(printf '%s' "$home" | sha1sum | cut -c1-12)
    # A place of its own: made here, a folder and no link, owned by the user.
    if [ -L "$place" ] || { [ -e "$place" ] && [ "$(stat -c %U "$place")" != nobody ]; }; then
        echo "wine-unprivileged.sh: $place is not the user's own folder; remove it" >&2
        exit 1
    fi
    mkdir -p "$place/bin"
    home=$place
    chown nobody:"$group" "$home" "$home/bin"
    n=$#
    while [ "$n" -gt 0 ]; do
        arg=$1
        shift
        n=$((n - 1))
        if [ -f "$arg" ] && ! reaches "$arg"; then
            copy=$home/bin/$(basename "$arg")
            cmp -s "$arg" "$copy" 2>/dev/null || cp -p "$arg" "$copy"
            case "$arg" in
            *.sh)
                # A runner executes its sibling runners by their folder
                # (wine32-run.sh runs wine-run.sh): they come along.
                for runner in "$(dirname "$arg")"/*.sh; do
                    [ -f "$runner" ] || continue
                    cmp -s "$runner" "$home/bin/$(basename "$runner")" 2>/dev/null || cp -p "$runner" "$home/bin/"
                done ;;
            *.exe | *.EXE)
                for dll in "$(dirname "$arg")"/*.dll "$(dirname "$arg")"/*.DLL; do
                    [ -f "$dll" ] || continue
                    cmp -s "$dll" "$home/bin/$(basename "$dll")" 2>/dev/null || cp -p "$dll" "$home/bin/"
                done ;;
            esac
            arg=$copy
        fi
        set -- "$@" "$arg"
    done
    chmod -R a+rX "$home/bin"
fi
chown nobody:"$group" "$home"
cd "$home"
exec setpriv --reuid=nobody --regid="$group" --clear-groups \
    env HOME="$home" FM_WINEPREFIX="$home/wineprefix" WINEPREFIX="$home/wineprefix" "$@"
