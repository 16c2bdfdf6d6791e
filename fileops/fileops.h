/*
 * fileops.h: the operations on a stream's file and the result codes by
 * which they, the dialogs and the text writer report to the stream. The
 * formatted text writer that text-mode appends go through is private to
 * this folder (writer.h).
 *
 * A reporting operation stores FMERR_OK in the context's resultCode when it
 * begins and a code below when it fails; the code stays until the next such
 * operation or until the client stores another one (item 10). Nothing is
 * shown when it happens: atom 6 (CheckResult) and message 6
 * (ShowResultMessage) decide whether the user sees the code's box.
 */
#ifndef FM_FILEOPS_FILEOPS_H
#define FM_FILEOPS_FILEOPS_H

#include "host/hostsvc.h"

struct StreamContext;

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
    FMERR_CODE_COUNT             /* one past the last code: each code below has its box row */
};

/* Flags of CheckResult (atom 6). */
enum : uint32_t {
    CHECK_SHOW = 1,  /* show the code's box */
    CHECK_STOP = 2,  /* answer 1: the caller stops the stream */
    CHECK_EVENT = 4, /* send event 7 to the stream's form */
};

/* The box of one code: its name, its text (null: nothing is shown), its
 * caption (null: the system's default) and the MessageBox style. Null for
 * FMERR_CODE_COUNT and above. */
struct ResultBox {
    uint16_t code;
    const char *name;
    const char *text;
    const char *caption;
    UINT style;
};
const ResultBox *ResultBoxOf(FMVALUE code);

/* Shows the box that explains a code (low 16 bits): codes 2 to 12 with the
 * exclamation icon and no caption of their own, 13 with the error icon and
 * the caption "Vantrel"; 0, 1 and 14 and above show nothing. */
void ShowResultMessage(FMVALUE code);

/* Nothing for resultCode 0 (answers 0). Otherwise, by flags: the code's box
 * (CHECK_SHOW), then event 7 (CHECK_EVENT); answers 1 when CHECK_STOP is
 * set. Other bits are ignored; resultCode is not changed. */
int CheckResult(FMVALUE flags, StreamContext *ctx);

/* ---- file operations (operations.cpp) ------------------------------------
 *
 * One function per operation, named by the atom and message rows of its
 * number. Each takes the operand as the client passed it, data and length;
 * only the low 16 bits of the length count, except for append, which is
 * handed the whole length. A numeric operand is
 * DecodeAtomInt over data when length is not 0, else data itself; a name
 * is a terminated text at data; a text is length bytes at data. Each starts
 * with resultCode 0 and answers a result code, also left in resultCode as
 * its comment says. */
typedef uint16_t (*FileOp)(StreamContext *ctx, FMVALUE data, FMVALUE length);
uint16_t CreateFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);  /* 21: extended to createSize */
uint16_t OpenFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);    /* 22: numeric, the mode */
uint16_t DeleteFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);  /* 23 */
uint16_t RenameFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);  /* 24: name, in the same directory */
uint16_t NoFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);      /* 25 */
uint16_t CloseFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);   /* 26 */
uint16_t AppendFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);  /* 27: text, its whole length */
uint16_t SeekFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);    /* 28: numeric, from the start */
uint16_t SeekFileEndOp(StreamContext *ctx, FMVALUE data, FMVALUE length); /* 29 */
uint16_t ReadAllFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length); /* 37: optional count; to component 4 */
uint16_t FlushFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);   /* 39 */
uint16_t CopyFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length);    /* 42: name, in the same directory */

/* The longest append: its length is the one operand whose every bit counts,
 * and a longer one writes nothing (resultCode 4). */
enum : uint32_t { APPEND_LENGTH_MAX = 0xFFFF };

/* Ends the file a closing context holds open, as close (26) does: what the
 * writer holds is written and the handle closed; a failure is logged, as
 * no context is left to hold its code. Nothing without an open file. */
void EndContextFile(StreamContext *ctx);

/* The operation codes (the atom numbers), for a code that arrives as data:
 * FileOperation runs the operation of the code's low 16 bits; a code
 * without one logs "No such file operation" and answers 2. */
enum : uint16_t {
    FILEOP_CREATE = 21,
    FILEOP_OPEN = 22,
    FILEOP_DELETE = 23,
    FILEOP_RENAME = 24,
    FILEOP_NOTHING = 25,
    FILEOP_CLOSE = 26,
    FILEOP_APPEND = 27,
    FILEOP_SEEK = 28,
    FILEOP_SEEK_END = 29,
    FILEOP_READ_ALL = 37,
    FILEOP_FLUSH = 39,
    FILEOP_COPY = 42,
};

uint16_t FileOperation(StreamContext *ctx, FMVALUE code, FMVALUE data, FMVALUE length);

/* What a file operation reads from its data (see above), and the open
 * modes, for the reference page. */
enum class FileArgument : uint8_t { None, Number, OptionalCount, Name, Text };
struct FileOpFact {
    uint16_t code;
    const char *name;
    FileArgument argument;
};
const FileOpFact *FileOpFacts(size_t *count);

/* Open modes 0 to 5, and 6 for every mode above: the OpenFile style and
 * whether appends go through the text writer. */
struct OpenMode {
    UINT style;
    uint32_t textMode;
};
enum { OPEN_MODE_COUNT = 7 };
const OpenMode &OpenModeOf(uint16_t mode);
/* The result code of a Windows error number from a failed open, create or
 * delete (and of ENOENT, which is 2 like ERROR_FILE_NOT_FOUND). */
uint16_t ResultFromError(FMVALUE error);

/* ---- formatted text writer (writer.cpp, writer.h) -------------------------
 *
 * The bits of textFlags (item 15) and the writer's limits, which the
 * client's lineWidth and indent are held to. */
enum : uint32_t {
    TEXT_CRLF = 4,   /* every CR written is followed by LF */
    TEXT_DEL_CR = 8, /* DEL (127) ends a line like CR */
    TEXT_ITEMS = 16, /* ESC and an item code become the item's text */
};

enum {
    TEXT_WORD_MAX = 249,   /* a longer run is placed in pieces */
    TEXT_LINE_MAX = 255,
    TEXT_BLOCK_SIZE = 1024,
    TEXT_WIDTH_MAX = 256,  /* larger lineWidth values count as this */
    TEXT_INDENT_MAX = 766, /* larger indent values count as this */
    TEXT_ITEM_MAX = 255,   /* longest expansion of one item */
};

#endif /* FM_FILEOPS_FILEOPS_H */
