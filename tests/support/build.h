/*
 * build.h: which build the tests run in, for the few expectations that
 * differ by nature between the Windows build and the native one.
 */
#ifndef FM_TESTS_BUILD_H
#define FM_TESTS_BUILD_H

#ifdef _WIN32
constexpr bool WINDOWS_BUILD = true;
#else
constexpr bool WINDOWS_BUILD = false;
#endif

/* On the Windows build AUX and COM1 to COM9 are the host's serial ports
 * (Wine gives COM1 the host's first one), which answer as the machine and
 * the user's rights make them; natively AUX and COM1 answer as a port that
 * refuses the user and the others as ports the machine does not have. */
constexpr bool HOST_SERIAL_PORTS = WINDOWS_BUILD;

#endif /* FM_TESTS_BUILD_H */
