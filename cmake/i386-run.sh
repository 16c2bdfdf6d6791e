#!/bin/sh
# Runs a program of the 32-bit native build (i686 Linux) under
# qemu-i386-static, on a machine whose kernel cannot execute 32-bit code.
# LeakSanitizer stops the world with ptrace, which user-mode qemu does not
# offer: the program would hang at its exit, so leak detection is off. It
# has to be set here: the sanitizer reads its options from the environment
# as the kernel shows it, which qemu's own -E does not change.
ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export ASAN_OPTIONS
exec qemu-i386-static "$@"
