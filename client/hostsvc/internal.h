/*
 * internal.h: what the stand-in's own source files share among themselves:
 * the transcript writer and each family's reset. Nothing here is seen by the
 * tool or by fmclient; their interface is client/standin.h.
 */
#ifndef FM_CLIENT_HOSTSVC_INTERNAL_H
#define FM_CLIENT_HOSTSVC_INTERNAL_H

#include "client/standin.h"

#include <string>

/* Hands one finished line (no line end) to the sink, if there is one. */
void TranscriptLine(const std::string &line);

/* The text as StandIn_QuoteText shows it, whole; `none` for a null
 * pointer. */
void AppendQuoted(std::string &out, const char *text);

/* The escape of one byte in a quoted text ("\\r", "\\x01", or the byte
 * itself) into piece; answers its length. */
size_t EscapeByte(unsigned char byte, char piece[8]);

/* The first `count` bytes at data, NUL bytes included, quoted like a text;
 * past `limit` bytes the quote closes and "..." follows. */
void AppendQuotedBytes(std::string &out, const char *data, size_t count, size_t limit);

/* Each family forgets its state for StandIn_Reset. */
void ResetMessages(void);
void ResetRecorder(void);
void ResetHeapSettings(void);
void ResetIdb(void);
void ResetClock(void);
void ResetAppDir(void);
void ResetDialogs(void);  /* dialogs.cpp */
void ClearAnswers(void);  /* answers.cpp */

/* The user's answers (answers.cpp). TakeQueuedBoxAnswer: the next queued
 * box answer, false with IDOK when none is. RefuseAnswer: a queued answer
 * that cannot be given, told to the refusal set (nothing when none is). TakeDialogOutcome: the next answer to a
 * dialog; a cancel (or none queued) ends the line with "cancel", an error
 * with "error CODE" and is kept in *error for CommDlgExtendedError (0
 * otherwise). */
enum DialogOutcome { DIALOG_ACCEPTED, DIALOG_CANCELLED, DIALOG_FAILED };
bool TakeQueuedBoxAnswer(int *answer);
void RefuseAnswer(const std::string &why);
DialogOutcome TakeDialogOutcome(int dialog, StandInDialogAnswer *answer, DWORD *error, std::string &line);
void AppendDialogError(std::string &line, DWORD error);
/* The recorder's dialog and window entries (dialogs.cpp). */
void InstallDialogRecorder(UiTable *table);
#ifdef _WIN32
/* With real windows (winloop.cpp): runs the message loop until the real
 * print-status box is gone; false when none is up. */
bool StandInPressRealBox(void);
/* The real frame window, or null when the stand-in's windows are fake. */
HWND StandInRealFrame(void);
#endif

#endif /* FM_CLIENT_HOSTSVC_INTERNAL_H */
