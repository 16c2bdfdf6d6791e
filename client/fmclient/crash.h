/*
 * crash.h: what fmclient leaves when the tool (or fmclient itself) faults:
 * the transcript's last line "crash: PLACE: FAULT", the drives it mapped
 * removed, and the exit status CRASH_STATUS.
 */
#ifndef FM_CLIENT_CRASH_H
#define FM_CLIENT_CRASH_H

#include <string>

/* The exit status after a crash (stated in --help). */
constexpr int CRASH_STATUS = 3;

/* From here on a fault ends the run with the crash line: natively a
 * signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), on Windows an
 * exception nobody handled, or an abort. */
void InstallCrashReport(void);

/* Where the run is, for the crash line: "startup", "line N \"TEXT\"" (the
 * start of the script line, quoted as the transcript quotes texts),
 * "shutdown". Called before each step; the text must stay put while the
 * line plays. */
void SetCrashPlace(const char *place);
void SetCrashLine(int lineNo, const std::string &text);

#endif /* FM_CLIENT_CRASH_H */
