/*
 * writer.cpp: the formatted text writer behind text-mode appends.
 *
 * Data flows word -> line -> block -> file. WriteFormattedText collects
 * characters into the pending word; PlaceWord moves the word onto the
 * current line, wrapping first when it would reach lineWidth; EndLine and
 * BreakLine move the line, after its indent, into the output block (with or
 * without a line end); WriteTextBlock writes the block. The block reaches
 * the file only when the next line would take it past 1020 bytes, and at a
 * flush (close or flush of the file), so an append of a few lines usually
 * writes nothing.
 *
 * Invariants (see TextWork in fileops.h): wordLen <= 249, lineLen <= 255,
 * blockLen + 1 <= 1024. They hold because:
 *  - a word is placed before the character that would make it 250 long;
 *  - lineWidth counts as at most 256 and a line without wrapping is broken
 *    before it reaches 256, so a placed line holds at most 255 characters;
 *  - indent counts as at most 766 and the block is written first when the
 *    indent and the line would take it past 1020 bytes, leaving room for
 *    CR, LF and the terminator.
 *
 * A failed write stops the append at once: the character in hand and the
 * rest of the data are dropped; what was collected stays for a later flush.
 */
#include "fileops/fileops.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

/* Limit of the block before a line is added: the line, its indent and CR
 * LF never take a block past 1022 bytes from here. */
constexpr unsigned BLOCK_FILL_LIMIT = 1020;
/* Without wrapping, a line is handed to the block when the next word
 * would make it this long. */
constexpr unsigned LINE_PIECE = 256;

constexpr uint8_t CR = 13, LF = 10, ESC = 27, DEL = 127, SPACE = 32;

unsigned LineWidth(const StreamContext *ctx)
{
    return std::min<unsigned>(ctx->lineWidth, TEXT_WIDTH_MAX);
}

unsigned Indent(const StreamContext *ctx)
{
    return std::min<unsigned>(ctx->indent, TEXT_INDENT_MAX);
}

/* The character classes of the input, for each combination of the DEL and
 * item bits: a run of ordinary characters is taken in one step. */
enum CharClass : uint8_t { ORDINARY, IS_SPACE, IS_CR, IS_LF, IS_ESC };

using ClassTable = std::array<uint8_t, 256>;

constexpr ClassTable MakeClasses(bool delIsCr, bool items)
{
    ClassTable t{};
    t[SPACE] = IS_SPACE;
    t[CR] = IS_CR;
    t[LF] = IS_LF;
    if (delIsCr)
        t[DEL] = IS_CR;
    if (items)
        t[ESC] = IS_ESC;
    return t;
}

constexpr std::array<ClassTable, 4> Classes = {
    MakeClasses(false, false), MakeClasses(true, false), MakeClasses(false, true), MakeClasses(true, true)};

/* Ends the line into the block, with its line end or without. */
uint16_t FinishLine(StreamContext *ctx, TextWork *work, bool lineEnd)
{
    unsigned indent = Indent(ctx);
    if (work->blockLen + indent + work->lineLen > BLOCK_FILL_LIMIT) {
        if (uint16_t failed = WriteTextBlock(ctx, work))
            return failed;
    }
    char *out = work->outputBlock + work->blockLen;
    memset(out, ' ', indent);
    memcpy(out + indent, work->currentLine, work->lineLen);
    unsigned n = indent + work->lineLen;
    if (lineEnd) {
        out[n++] = CR;
        if (ctx->textFlags & TEXT_CRLF)
            out[n++] = LF;
    }
    out[n] = '\0';
    work->blockLen = (uint16_t)(work->blockLen + n);
    work->lineLen = 0;
    work->currentLine[0] = '\0';
    return FMERR_OK;
}

/* Adds up to `count` ordinary characters to the pending word, placing the
 * word whenever it is full. */
uint16_t AddRun(StreamContext *ctx, TextWork *work, const uint8_t *run, size_t count)
{
    while (count != 0) {
        if (work->wordLen >= TEXT_WORD_MAX) {
            if (uint16_t failed = PlaceWord(ctx, work))
                return failed;
        }
        size_t n = std::min<size_t>(count, TEXT_WORD_MAX - work->wordLen);
        memcpy(work->pendingWord + work->wordLen, run, n);
        work->wordLen = (uint16_t)(work->wordLen + n);
        work->pendingWord[work->wordLen] = '\0';
        work->wordHasText = 1;
        run += n;
        count -= n;
    }
    return FMERR_OK;
}

/* One character, from the input or from an item's text. The ESC of an
 * item reference never arrives here. */
uint16_t PutChar(StreamContext *ctx, TextWork *work, uint8_t c, uint8_t cls)
{
    switch (cls) {
    case IS_SPACE:
        if (work->wordHasText) {
            if (uint16_t failed = PlaceWord(ctx, work))
                return failed;
        }
        work->pendingWord[work->wordLen++] = (char)c;
        work->pendingWord[work->wordLen] = '\0';
        return FMERR_OK;
    case IS_CR:
        if (uint16_t failed = PlaceWord(ctx, work))
            return failed;
        return EndLine(ctx, work);
    case IS_LF:
        return FMERR_OK;
    default:
        work->wordHasText = 1;
        work->pendingWord[work->wordLen++] = (char)c;
        work->pendingWord[work->wordLen] = '\0';
        return FMERR_OK;
    }
}

} // namespace

uint16_t WriteTextBlock(StreamContext *ctx, TextWork *work)
{
    /* An empty block writes nothing: _lwrite of 0 bytes would end the file
     * at the current position. */
    if (work->blockLen == 0)
        return FMERR_OK;
    UINT written = _lwrite((HFILE)ctx->fileHandle, work->outputBlock, work->blockLen);
    if (written == work->blockLen) {
        work->blockLen = 0;
        work->outputBlock[0] = '\0';
        return FMERR_OK;
    }
    /* The part that did reach the file leaves the block, so that a later
     * flush writes each byte once. */
    if (written != (UINT)HFILE_ERROR && written != 0 && written < work->blockLen) {
        work->blockLen = (uint16_t)(work->blockLen - written);
        memmove(work->outputBlock, work->outputBlock + written, work->blockLen);
        work->outputBlock[work->blockLen] = '\0';
    }
    return FMERR_DISK_FULL;
}

uint16_t EndLine(StreamContext *ctx, TextWork *work)
{
    return FinishLine(ctx, work, true);
}

uint16_t BreakLine(StreamContext *ctx, TextWork *work)
{
    return FinishLine(ctx, work, false);
}

uint16_t PlaceWord(StreamContext *ctx, TextWork *work)
{
    unsigned skip = 0;
    unsigned width = LineWidth(ctx);
    if (width != 0 && work->lineLen + work->wordLen + 1u > width) {
        if (uint16_t failed = EndLine(ctx, work))
            return failed;
        while (skip < work->wordLen && work->pendingWord[skip] == ' ')
            skip++;
    } else if (width == 0 && work->lineLen + work->wordLen >= LINE_PIECE) {
        if (uint16_t failed = BreakLine(ctx, work))
            return failed;
    }
    unsigned n = work->wordLen - skip;
    memcpy(work->currentLine + work->lineLen, work->pendingWord + skip, n);
    work->lineLen = (uint16_t)(work->lineLen + n);
    work->currentLine[work->lineLen] = '\0';
    work->wordLen = 0;
    work->pendingWord[0] = '\0';
    work->wordHasText = 0;
    return FMERR_OK;
}

uint16_t FlushTextWork(StreamContext *ctx, TextWork *work)
{
    if (uint16_t failed = PlaceWord(ctx, work))
        return failed;
    if (uint16_t failed = EndLine(ctx, work))
        return failed;
    return WriteTextBlock(ctx, work);
}

bool TextWorkPending(const TextWork *work)
{
    return work && (work->wordLen != 0 || work->lineLen != 0 || work->blockLen != 0);
}

void DropTextWork(TextWork *work)
{
    work->wordHasText = 0;
    work->wordLen = work->lineLen = work->blockLen = 0;
    work->pendingWord[0] = work->currentLine[0] = work->outputBlock[0] = '\0';
}

int FormatItem(StreamContext *ctx, int code, char *text)
{
    text[0] = '\0';
    /* Codes past the kind table (42 and above, or negative) have no text. */
    if (code < 0 || code >= ITEM_KIND_COUNT)
        return 0;
    char item[MAX_PATH];
    item[0] = '\0';
    FMVALUE value = GetContextItem(ctx, (FMVALUE)code, item);
    switch (ItemKindTable[code]) {
    case 0:
        return FmFormat(text, TEXT_ITEM_MAX + 1, "%u", (unsigned)FmLow16(value));
    case 1:
        return FmFormat(text, TEXT_ITEM_MAX + 1, "%lu", (unsigned)FmU32(value));
    default:
        /* A refused item (34 to 37, 39) leaves no text; a longer one is cut. */
        if (value != FmAddr(item))
            return 0;
        FmCopyText(text, item, TEXT_ITEM_MAX + 1);
        return (int)strlen(text);
    }
}

uint16_t WriteFormattedText(StreamContext *ctx, const void *data, FMVALUE length)
{
    TextWork *work = ctx->textWork;
    if (!work) {
        work = static_cast<TextWork *>(Mem_Alloc("man007", sizeof(TextWork), 1));
        if (!work)
            return FMERR_FAILED;
        ctx->textWork = work;
    }
    const uint8_t *in = static_cast<const uint8_t *>(data);
    const uint8_t *end = in ? in + FmLow16(length) : in;
    const uint32_t flags = ctx->textFlags;
    const ClassTable &cls = Classes[((flags & TEXT_DEL_CR) ? 1 : 0) | ((flags & TEXT_ITEMS) ? 2 : 0)];

    while (in != end) {
        uint8_t c = *in;
        if (cls[c] == ORDINARY) {
            const uint8_t *run = in + 1;
            while (run != end && cls[*run] == ORDINARY)
                run++;
            if (uint16_t failed = AddRun(ctx, work, in, (size_t)(run - in)))
                return failed;
            in = run;
            continue;
        }
        in++;
        if (work->wordLen >= TEXT_WORD_MAX) {
            if (uint16_t failed = PlaceWord(ctx, work))
                return failed;
        }
        if (cls[c] != IS_ESC) {
            if (uint16_t failed = PutChar(ctx, work, c, cls[c]))
                return failed;
            continue;
        }
        /* ESC and an item code: the item's text goes through as if it were
         * input, except that an ESC in it is an ordinary character. An ESC
         * that is the last byte of the data has no code and gives nothing. */
        if (in == end)
            break;
        char text[TEXT_ITEM_MAX + 1];
        int n = FormatItem(ctx, (int8_t)*in++, text);
        for (int i = 0; i < n; i++) {
            uint8_t e = (uint8_t)text[i];
            if (work->wordLen >= TEXT_WORD_MAX) {
                if (uint16_t failed = PlaceWord(ctx, work))
                    return failed;
            }
            uint8_t k = cls[e] == IS_ESC ? (uint8_t)ORDINARY : cls[e];
            if (uint16_t failed = PutChar(ctx, work, e, k))
                return failed;
        }
    }
    return FMERR_OK;
}
