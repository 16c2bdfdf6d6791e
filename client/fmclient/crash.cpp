/*
 * crash.cpp: fmclient's crash report.
 *
 * The transcript is written line by line as it is made (main.cpp flushes
 * each line), so a fault loses nothing already printed. The report adds
 * one line, made ready before each step so that the handler only writes
 * it:
 *
 *   crash: line 3 "msg 3 1 4 1234 0": signal 11 (SIGSEGV)
 *   crash: line 3 "msg 3 1 4 1234 0": exception 0xc0000005 (access violation)
 *
 * natively and on Windows. The place is "startup" before the first line
 * and "shutdown" after the last. The handler then removes the drives that
 * fmclient mapped (a drive of Wine's prefix would outlive the process) and
 * ends the process with CRASH_STATUS, running nothing else of the tool.
 */
#include "crash.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "client/standin.h"
#include "drives.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

/* "crash: PLACE: ", terminated; the handler appends the fault. A script
 * line's place is made only when a fault needs it, from the line's number
 * and text, which stay put while the line plays (most lines never crash,
 * and a script of 20,000 lines should not pay for it). */
char crashLine[512] = "crash: startup: ";
int crashLineNo;                /* 0: the place is crashLine as it is */
const char *crashText;
size_t crashTextLength;

void MakeLinePlace(void);

void WriteOut(const char *text, size_t length)
{
#ifdef _WIN32
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)length, &written, nullptr);
#else
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= (size_t)n;
    }
#endif
}

/* Writes the crash line with its fault and ends the process. */
[[noreturn]] void Report(const char *fault)
{
    if (crashLineNo != 0)
        MakeLinePlace();
    char line[sizeof crashLine + 96];
    size_t n = strlen(crashLine);
    memcpy(line, crashLine, n);
    size_t f = strlen(fault);
    if (f > 90)
        f = 90;
    memcpy(line + n, fault, f);
    n += f;
#ifdef _WIN32
    line[n++] = '\r'; /* as the C runtime writes a line end on Windows */
#endif
    line[n++] = '\n';
    WriteOut(line, n);
    UnmapDrives();
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), CRASH_STATUS);
#endif
    _exit(CRASH_STATUS);
}

/* The decimal digits of n into out, terminated. */
void Decimal(unsigned long n, char *out)
{
    char digits[24];
    int k = 0;
    do {
        digits[k++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (k > 0)
        *out++ = digits[--k];
    *out = '\0';
}

void OnAbort(int)
{
    Report("abort");
}

#ifdef _WIN32

struct ExceptionName {
    DWORD code;
    const char *name;
};
constexpr ExceptionName exceptionNames[] = {
    {0xC0000005, "access violation"},     {0xC0000094, "integer division by zero"},
    {0xC00000FD, "stack overflow"},        {0xC000001D, "illegal instruction"},
    {0x80000003, "breakpoint"},            {0xC0000096, "privileged instruction"},
    {0xC0000095, "integer overflow"},      {0xC0000008, "invalid handle"},
    {0xC0000374, "heap corruption"},       {0xC0000409, "stack buffer overrun"},
};

LONG WINAPI OnException(EXCEPTION_POINTERS *info)
{
    DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
    char fault[96] = "exception 0x";
    const char *hex = "0123456789abcdef";
    size_t n = strlen(fault);
    for (int shift = 28; shift >= 0; shift -= 4)
        fault[n++] = hex[(code >> shift) & 0xF];
    fault[n] = '\0';
    for (const ExceptionName &e : exceptionNames) {
        if (e.code == code) {
            strcat(fault, " (");
            strcat(fault, e.name);
            strcat(fault, ")");
        }
    }
    Report(fault);
}

#else

struct SignalName {
    int number;
    const char *name;
};
constexpr SignalName signalNames[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

/* The handler realigns its stack on i386: a signal delivered by an emulator
 * (qemu-i386) can find the stack aligned to 4 bytes only, and the frames of
 * an instrumented build rely on 16. */
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
void OnSignal(int number)
{
    char fault[64] = "signal ";
    Decimal((unsigned long)number, fault + strlen(fault));
    for (const SignalName &s : signalNames) {
        if (s.number == number) {
            strcat(fault, " (");
            strcat(fault, s.name);
            strcat(fault, ")");
        }
    }
    Report(fault);
}

#endif

} // namespace

void InstallCrashReport(void)
{
#ifdef _WIN32
    SetUnhandledExceptionFilter(OnException);
    signal(SIGABRT, OnAbort);
    /* No box of Windows' own for a fault: the report is the answer. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#else
    (void)OnAbort;
    /* A stack overflow is reported from a stack of its own. */
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction action{};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const SignalName &s : signalNames)
        sigaction(s.number, &action, nullptr);
#endif
}

namespace {

/* "crash: line N \"TEXT\": " from the line's number and text: the start
 * of the line is enough to find it, and the quote closes it. Copies and
 * the quoting only, no allocation: it runs in the handler. */
void MakeLinePlace(void)
{
    char start[121];
    size_t n = crashTextLength < sizeof start - 1 ? crashTextLength : sizeof start - 1;
    memcpy(start, crashText, n);
    start[n] = '\0';
    char quoted[400];
    StandIn_QuoteText(start, quoted, sizeof quoted);
    char number[24];
    Decimal((unsigned long)crashLineNo, number);
    strcpy(crashLine, "crash: line ");
    strcat(crashLine, number);
    strcat(crashLine, " ");
    strncat(crashLine, quoted, sizeof crashLine - strlen(crashLine) - 3);
    strcat(crashLine, ": ");
}

} // namespace

void SetCrashPlace(const char *place)
{
    crashLineNo = 0;
    snprintf(crashLine, sizeof crashLine, "crash: %s: ", place);
}

void SetCrashLine(int lineNo, const std::string &text)
{
    crashText = text.data();
    crashTextLength = text.size();
    crashLineNo = lineNo;
}
