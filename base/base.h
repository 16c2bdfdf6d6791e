/*
 * base.h: what every layer above the client's interface leans on: the
 * debug log, the client's records as startup keeps them, message boxes and
 * the assertion report, and the path helpers.
 */
#ifndef FM_BASE_BASE_H
#define FM_BASE_BASE_H

#include "host/hostsvc.h"

#include <cstddef>

/* Module-wide values kept by startup (module/startup.cpp). */
extern HWND frameWindow;
extern const ClientWindows *clientWindows; /* may be null */
extern const ClientModule *clientModule;

/* The debug log: one line per call, "%u", "%lu" and "%s" only. */
void ReportError(const char *format, ...);

/* Message boxes. */
int RunMessageBox(const char *text, const char *caption, UINT style, int notifyClient);
int ShowMessage(const char *text, const char *caption, UINT style);
int ShowFormattedMessage(const char *caption, UINT style, const char *format, ...);
void ShowInfoMessage(const char *format, ...);
void ShowErrorMessage(const char *format, ...);
int AskQuestion(const char *format, ...);
void ReportAssertion(const char *fileName, int line);
/* Checks an invariant where it is kept: a false condition shows the
 * assertion report with the file's name and the line. Compiled in where
 * NDEBUG is not defined (the test builds; see the top CMakeLists.txt);
 * with NDEBUG the condition is never evaluated. */
#ifdef __FILE_NAME__
#define FM_ASSERT_FILE __FILE_NAME__
#else
#define FM_ASSERT_FILE __FILE__
#endif
#ifdef NDEBUG
#define FM_ASSERT(condition) ((void)sizeof(!(condition)))
#else
#define FM_ASSERT(condition) ((condition) ? (void)0 : ReportAssertion(FM_ASSERT_FILE, __LINE__))
#endif

/* Whether a table indexed by number holds row i at index i for every i:
 * the check, made at compile time beside each numbered table, that no
 * number lacks its row, has two, or has one out of place. */
template <class Row, size_t N, class NumberOf>
constexpr bool RowsNumberedInOrder(const Row (&rows)[N], NumberOf numberOf)
{
    for (size_t i = 0; i < N; i++)
        if (numberOf(rows[i]) != i)
            return false;
    return true;
}

/* Path helpers. Every destination is a 260-byte buffer (MAX_PATH); a result
 * that would not fit is cut to 259 characters. */
char *JoinPath(char *dest, const char *directory, const char *name);
int SplitDirectory(const char *path, char *dest);
char *SplitFileName(const char *path, char *dest);
char *TrimTrailingBackslash(char *text);
/* Whether JoinPath (directory, name) fits its buffer whole. A path that
 * would be cut names another file or folder: callers that name a file with
 * it refuse it instead. Null reads as the empty text. */
bool JoinedPathFits(const char *directory, const char *name);
/* JoinPath (directory, name) into dest when it fits whole; otherwise dest
 * is the empty text and the answer false. */
bool JoinWhole(char *dest, const char *directory, const char *name);

#endif /* FM_BASE_BASE_H */
