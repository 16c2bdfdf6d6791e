/*
 * writer.h: the formatted text writer, private to fileops/ (operations.cpp
 * appends, flushes and drops through it; tests may include it).
 *
 * Turns appended text into lines: LF dropped, CR ends a line, DEL as CR
 * (textFlags 8), ESC and an item code replaced by the item's text
 * (textFlags 16), wrapped at spaces before lineWidth, indent spaces before
 * each line, CR or CR LF (textFlags 4) after it. Finished lines wait in
 * outputBlock, written when the next line would not fit and at a flush.
 *
 * Invariants, kept by every step below: wordLen <= 249, lineLen <= 255,
 * blockLen <= 1023, each text terminated after its length.
 */
#ifndef FM_FILEOPS_WRITER_H
#define FM_FILEOPS_WRITER_H

#include "fileops/fileops.h"

struct TextWork {
    uint32_t wordHasText; /* the pending word holds more than spaces */
    uint16_t wordLen;
    uint16_t lineLen;
    uint16_t blockLen;
    /* Text was appended to the file open now (cleared when it closes): a
     * flush ends a line only then, so that a file opened and closed
     * without an append is left as it was. */
    uint16_t fileHasText;
    char pendingWord[TEXT_WORD_MAX + 1];
    char currentLine[TEXT_LINE_MAX + 1];
    char outputBlock[TEXT_BLOCK_SIZE];
};

/* Each answers 0, or FMERR_DISK_FULL when a write came up short;
 * WriteFormattedText also FMERR_FAILED when no TextWork could be made. */
uint16_t WriteFormattedText(StreamContext *ctx, const void *data, FMVALUE length);
uint16_t FlushTextWork(StreamContext *ctx, TextWork *work);
uint16_t PlaceWord(StreamContext *ctx, TextWork *work);
uint16_t EndLine(StreamContext *ctx, TextWork *work);
uint16_t BreakLine(StreamContext *ctx, TextWork *work);
uint16_t WriteTextBlock(StreamContext *ctx, TextWork *work);
/* Writes the text of item `code` (the ESC's second byte, signed) into text,
 * a buffer of TEXT_ITEM_MAX + 1 bytes; answers its length. */
int FormatItem(StreamContext *ctx, int code, char *text);
/* Whether the writer holds a word, a line or a block not yet written. */
bool TextWorkPending(const TextWork *work);
/* Whether a flush of the file open now has anything to do: something
 * pending, or text appended to it since it was opened. */
bool TextWorkHasText(const TextWork *work);
/* Forgets what the writer holds (the file it was meant for is closed). */
void DropTextWork(TextWork *work);

#endif /* FM_FILEOPS_WRITER_H */
