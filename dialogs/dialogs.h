/*
 * dialogs.h: the common Open, Save As and Print dialogs and the modeless
 * print-status box. The dialog data exists once for the whole tool, so one
 * dialog runs at a time; every run fills it anew.
 *
 * Each dialog reports through the context's resultCode (and its result):
 * 0 chosen, 1 cancelled, 3 a file name the dialog refused, 11 and 12 no
 * default printer or none at all, 2 any other failure.
 */
#ifndef FM_DIALOGS_DIALOGS_H
#define FM_DIALOGS_DIALOGS_H

#include "host/hostsvc.h"

struct StreamContext;

/* The Open or Save As dialog for a stream: its types as filters
 * behind "All Files (*.*)", starting in its directory, else in the one
 * last chosen under its dirKey, else in the client's directory. On success
 * the context's directory, fileName and type take the choice, and the
 * directory is remembered under dirKey. Answers the resultCode. */
enum FileDialogKind { OPEN_DIALOG = 0, SAVE_AS_DIALOG = 1 };
uint16_t DoFileDialog(StreamContext *ctx, const char *title, FileDialogKind kind);

/* Kinds of DoPrintDialog; every other value acts as PRINT_SETUP. */
enum : uint32_t { PRINT_DIALOG = 0, PRINT_SETUP = 1, PRINT_BOX_OPEN = 2, PRINT_BOX_CLOSE = 3 };

/* The Print dialog (kind 0) or its Print Setup form (1): takes back the
 * copies, the printer choice and, on success, the device context into
 * printerDC. Kind 2 opens the print-status box for the stream with its
 * statusText; kind 3 closes it. Answers the resultCode. */
uint16_t DoPrintDialog(StreamContext *ctx, uint32_t kind, const char *title);

/* The print-status box's dialog procedure. */
INT_PTR CALLBACK PrintBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

/* The dialog operations that need no stream (tool messages 64, 68, 71).
 * Each works in a short-lived context of its own, freed before it returns,
 * and answers 0 without a dialog when that context cannot be had or when
 * the output buffer is missing. A failed or cancelled dialog shows its
 * code's box (none for a cancel) and answers 0, the output untouched.
 *
 * OpenFileToBuffer: the Open dialog in `directory` over the registry's
 * types that typeMask and typeMatch select; the chosen path goes into
 * `output` (260 bytes), whose address is the answer. */
FMVALUE OpenFileToBuffer(const char *directory, char *output, const char *title, uint32_t typeMatch,
                         int32_t typeMask);
/* The Save As dialog in `directory` proposing the name of `path` (a
 * 260-byte buffer) over the selected types, then the chosen file created
 * and extended to createSize bytes (0: empty); the created file's path
 * replaces `path`, whose address is the answer. A failed creation shows its
 * code's box and answers 0. */
FMVALUE SaveAndCreateFile(const char *directory, char *path, const char *title, uint32_t typeMatch,
                          int32_t typeMask, int32_t createSize);
/* The Print dialog or box request of `kind` for no stream. */
void PrintWithoutStream(uint32_t kind);
/* The Save As dialog proposing `path` (a 260-byte buffer) with every
 * registered type; the chosen path replaces `path`, whose address is the
 * answer. */
FMVALUE SaveFileOnPath(char *path, const char *title);

/* The client's database 1: a text record under a 32-bit key. IdbGetText
 * terminates the record in `buffer`, which must hold the longest record
 * there is (IDB_RECORD_MAX bytes and the zero): the client copies the
 * whole record without asking for a size. Null when there is none. */
enum { IDB_RECORD_MAX = 65535 };
FMVALUE IdbPutText(FMVALUE key, const char *text, FMVALUE length);
char *IdbGetText(FMVALUE key, char *buffer);

/* The printer choice carried from one Print dialog to the next, for every
 * stream; null after startup, never freed by the tool. */
extern HGLOBAL savedDevMode;
extern HGLOBAL savedDevNames;

/* The open print-status box, null when there is none, and the stream it
 * was opened for. */
extern HWND printBox;
extern uint32_t boxStream;

#endif /* FM_DIALOGS_DIALOGS_H */
