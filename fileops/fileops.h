/*
 * fileops.h: the operations on a stream's file and the result codes by
 * which they, the dialogs and the text writer report to the stream.
 *
 * A reporting operation stores FMERR_OK in the context's resultCode when it
 * begins and a code below when it fails; the code stays until the next such
 * operation or until the client stores another one (item 10). Nothing is
 * shown when it happens: atom 6 (CheckResult) and message 6
 * (ShowResultMessage) decide whether the user sees the code's box.
 */
#ifndef FM_FILEOPS_FILEOPS_H
#define FM_FILEOPS_FILEOPS_H

#include "context/context.h"

/* Result codes, kept in the 16-bit resultCode. */
enum : uint16_t {
    FMERR_OK = 0,
    FMERR_CANCELLED = 1,       /* a dialog closed without a choice; no box */
    FMERR_FAILED = 2,
    FMERR_BAD_FILENAME = 3,
    FMERR_DISK_FULL = 4,
    FMERR_FILE_NOT_FOUND = 5,
    FMERR_PATH_NOT_FOUND = 6,
    FMERR_FILE_EXISTS = 7,
    FMERR_READ_FAILED = 8,
    FMERR_WRITE_FAILED = 9,
    FMERR_ACCESS_DENIED = 10,
    FMERR_NO_DEFAULT_PRINTER = 11,
    FMERR_NO_PRINTER_DRIVERS = 12,
    FMERR_NOTHING_TO_PRINT = 13, /* stored only by the client */
};

/* Flags of CheckResult (atom 6). */
enum : uint32_t {
    CHECK_SHOW = 1,  /* show the code's box */
    CHECK_STOP = 2,  /* answer 1: the caller stops the stream */
    CHECK_EVENT = 4, /* send event 7 to the stream's form */
};

/* Shows the box that explains a code (low 16 bits): codes 2 to 12 with the
 * exclamation icon and no caption of their own, 13 with the error icon and
 * the caption "Vantrel"; 0, 1 and 14 and above show nothing. */
void ShowResultMessage(FMVALUE code);

/* Nothing for resultCode 0 (answers 0). Otherwise, by flags: the code's box
 * (CHECK_SHOW), then event 7 (CHECK_EVENT); answers 1 when CHECK_STOP is
 * set. Other bits are ignored; resultCode is not changed. */
int CheckResult(FMVALUE flags, StreamContext *ctx);

#endif /* FM_FILEOPS_FILEOPS_H */
