#!/bin/sh
# Runs a program of the 32-bit Windows build (the product: FILEMGR.DLL
# played through fmclient.exe, and fm_tests.exe) under Wine, on every
# machine. Where the machine executes 32-bit code, this is wine-run.sh.
# Elsewhere Wine's 32-bit loader runs under qemu-i386-static, in the 64-bit
# (WoW64) prefix of wine-run.sh, whose own processes (wineboot, services)
# run natively under wine64.
#
# Wine starts every process as BINDIR/wine-preloader BINDIR/wine ARGS, with
# BINDIR the folder of the running loader's real path, whatever WINELOADER
# says; Debian ships no wine-preloader. So the programs run from a loader
# folder of our own, made on first use beside the prefix
# ($(dirname WINEPREFIX)/wine-i386-loader, FM_WINE_I386_LOADER from
# outside), laid out as Wine's installation is:
#   lib/wine/wine, wine64     copies of Wine's loaders (a link would be
#                             resolved back to /usr/lib/wine)
#   lib/wine/wine-preloader   runs qemu-i386-static -R 0x7fff0000 "$@" with
#                             WINELOADERNOEXEC=1 (the loader has been chosen:
#                             Wine must not exec it again)
#   lib/wine/wineserver, lib/i386-linux-gnu, lib/x86_64-linux-gnu,
#   share/wine                links to Wine's server, libraries and data
# A program whose PE machine is i386 goes to the preloader; wineboot and
# 64-bit programs to the native wine64. WINEDLLPATH names both library
# folders: without the x86-64 one the 64-bit side cannot start
# syswow64\rundll32.exe.
#
# -R 0x7fff0000 (a guest address space just under 2 GiB) is what makes a
# start take seconds: qemu 7.2 ignores MAP_FIXED_NOREPLACE, and with its
# default 4 GiB space Wine's reservation of the upper half falls apart
# into some 65,000 mmap calls per process (one to two minutes). With
# -R 0x80000000 the shared user data page cannot be mapped.
#
# Two faults of qemu 7.2 limit what runs this way (tests/CMakeLists.txt
# lists the unit tests they keep out): all threads share the thread-local
# segment entries, so a process whose threads Wine switches between may run
# on another thread's TEB; and a page fault arrives with trap number -1,
# which Wine raises as an illegal instruction, not an access violation. A
# process that crashed so can still exit 0.
here=$(cd "$(dirname "$0")" && pwd)
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    exec "$here/wine-run.sh" "$@"
fi
: "${WINEPREFIX:=${FM_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
loader=${FM_WINE_I386_LOADER:-$(dirname "$WINEPREFIX")/wine-i386-loader}
if [ ! -x "$loader/lib/wine/wine-preloader" ]; then
    command -v qemu-i386-static >/dev/null || {
        echo "wine32-run.sh: this machine cannot execute 32-bit code and qemu-i386-static is missing (Debian package qemu-user-static)" >&2
        exit 1
    }
    # Made aside and renamed into place: runs that start together each make
    # their own, and the first to finish is the one kept.
    mkdir -p "$(dirname "$loader")"
    made=$(mktemp -d "$loader.XXXXXX")
    mkdir -p "$made/lib/wine" "$made/share"
    cp /usr/lib/wine/wine /usr/lib/wine/wine64 "$made/lib/wine/"
    ln -s /usr/lib/wine/wineserver "$made/lib/wine/wineserver"
    ln -s /usr/lib/i386-linux-gnu "$made/lib/i386-linux-gnu"
    ln -s /usr/lib/x86_64-linux-gnu "$made/lib/x86_64-linux-gnu"
    ln -s /usr/share/wine "$made/share/wine"
    cat >"$made/lib/wine/wine-preloader" <<'EOF'
#!/bin/sh
# Wine's 32-bit loader under qemu-i386-static (made by cmake/wine32-run.sh).
WINELOADERNOEXEC=1
export WINELOADERNOEXEC
exec qemu-i386-static -R 0x7fff0000 "$@"
EOF
    chmod 755 "$made" "$made/lib/wine/wine-preloader"
    mv -T "$made" "$loader" 2>/dev/null || rm -rf "$made"
fi
WINEDLLPATH=/usr/lib/i386-linux-gnu/wine:/usr/lib/x86_64-linux-gnu/wine
export WINEDLLPATH
FM_WINE_LOADER=$loader/lib/wine/wine64
# A crash ends the program at once: Wine's debugger, which would print a
# backtrace, takes minutes under the emulator.
FM_WINE_OVERRIDES="winedbg.exe=d"
export FM_WINE_LOADER FM_WINE_OVERRIDES
exec "$here/wine-run.sh" "$@"
