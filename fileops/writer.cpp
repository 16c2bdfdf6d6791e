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
 * Invariants (see TextWork in writer.h): wordLen <= 249, lineLen <= 255,
 * blockLen + 1 <= 1024. They hold because:
 *  - a word is placed before the character that would make it 250 long;
 *  - lineWidth counts as at most 256 and a line without wrapping is broken
 *    before it reaches 256, so a placed line holds at most 255 characters;
 *  - indent counts as at most 766 and the block is written first when the
 *    indent and the line would take it past 1020 bytes, leaving room for
 *    CR, LF and the terminator.
 *
 * Each is checked (FM_ASSERT) where text is about to be added.
 *
 * A failed write stops the append at once: the character in hand and the
 * rest of the data are dropped; what was collected stays for a later flush.
 */
#include "fileops/fileops.h"

#include "context/stream.h"
#include "context/items.h"
#include "fileops/writer.h"
#include "base/base.h"

#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

/* Finds the end of a run of ordinary characters: the first byte from p on
 * that is a space, CR, LF, or (as the flags say) ESC or DEL; or end.
 * Sixteen bytes at a time where the processor has SSE2. */
class RunScanner {
public:
    RunScanner(const ClassTable &classes, uint32_t flags) : cls(classes)
    {
#ifdef __SSE2__
        space = _mm_set1_epi8(SPACE);
        cr = _mm_set1_epi8(CR);
        lf = _mm_set1_epi8(LF);
        esc = _mm_set1_epi8((flags & TEXT_ITEMS) ? ESC : SPACE);
        del = _mm_set1_epi8((char)((flags & TEXT_DEL_CR) ? DEL : SPACE));
#else
        (void)flags;
#endif
    }

    const uint8_t *RunEnd(const uint8_t *p, const uint8_t *end) const
    {
#ifdef __SSE2__
        while (end - p >= 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, cr)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                                                    _mm_or_si128(_mm_cmpeq_epi8(v, esc), _mm_cmpeq_epi8(v, del))));
            unsigned bits = (unsigned)_mm_movemask_epi8(hit);
            if (bits != 0)
                return p + __builtin_ctz(bits);
            p += 16;
        }
#endif
        while (p != end && cls[*p] == ORDINARY)
            p++;
        return p;
    }

    /* The bits of the 64 bytes from p: spaces, and the other bytes that
     * end a run (CR, LF, and ESC or DEL as the flags say). */
    void Masks(const uint8_t *p, uint64_t &spaces, uint64_t &others) const
    {
#ifdef __SSE2__
        spaces = others = 0;
        for (unsigned i = 0; i < 64; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            __m128i s = _mm_cmpeq_epi8(v, space);
            __m128i o = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, esc), _mm_cmpeq_epi8(v, del)));
            spaces |= (uint64_t)(unsigned)_mm_movemask_epi8(s) << i;
            others |= (uint64_t)(unsigned)_mm_movemask_epi8(_mm_andnot_si128(s, o)) << i;
        }
#else
        spaces = others = 0;
        for (unsigned i = 0; i < 64; i++) {
            uint8_t k = cls[p[i]];
            spaces |= (uint64_t)(k == IS_SPACE) << i;
            others |= (uint64_t)(k != ORDINARY && k != IS_SPACE) << i;
        }
#endif
    }

    const ClassTable &cls;

private:
#ifdef __SSE2__
    __m128i space, cr, lf, esc, del;
#endif
};

/* Ends the line into the block, with its line end or without. */
uint16_t FinishLine(StreamContext *ctx, TextWork *work, bool lineEnd)
{
    unsigned indent = Indent(ctx);
    if (work->blockLen + indent + work->lineLen > BLOCK_FILL_LIMIT) {
        if (uint16_t failed = WriteTextBlock(ctx, work))
            return failed;
    }
    /* The indent, the line, CR LF and the terminator fit the block. */
    FM_ASSERT(work->lineLen <= TEXT_LINE_MAX);
    FM_ASSERT(work->blockLen + indent + work->lineLen + 2u < TEXT_BLOCK_SIZE);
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

/* Copies n bytes; a short copy moves 16 bytes at once where both sides
 * have room for them (the bytes past n are rewritten later). */
inline void CopyShort(char *dst, size_t dstRoom, const char *src, size_t srcRoom, size_t n)
{
    if (n <= 16 && dstRoom >= 16 && srcRoom >= 16)
        memcpy(dst, src, 16);
    else
        memcpy(dst, src, n);
}

/* PlaceWord's work for a word of n characters at src (srcRoom readable
 * bytes from src): onto the line, after ending the line first when the
 * word would reach lineWidth (its leading spaces then dropped), or after
 * handing a full line to the block without wrapping. */
[[gnu::always_inline]] inline uint16_t PlaceText(StreamContext *ctx, TextWork *work, const char *src, unsigned n,
                                                 size_t srcRoom)
{
    unsigned skip = 0;
    unsigned width = LineWidth(ctx);
    if (width != 0 && work->lineLen + n + 1u > width) {
        if (uint16_t failed = EndLine(ctx, work))
            return failed;
        while (skip < n && src[skip] == ' ')
            skip++;
    } else if (width == 0 && work->lineLen + n >= LINE_PIECE) {
        if (uint16_t failed = BreakLine(ctx, work))
            return failed;
    }
    FM_ASSERT(n <= TEXT_WORD_MAX && work->lineLen + n - skip <= TEXT_LINE_MAX);
    CopyShort(work->currentLine + work->lineLen, sizeof work->currentLine - work->lineLen, src + skip,
              srcRoom - skip, n - skip);
    work->lineLen = (uint16_t)(work->lineLen + n - skip);
    work->currentLine[work->lineLen] = '\0';
    return FMERR_OK;
}

/* A whole word straight from the input, when nothing is pending: leading
 * spaces and ordinary characters up to a space or a line end that is in
 * the same data, shorter than the 249 characters at which a word is cut.
 * Placed as PlaceWord would place it once collected; answers the bytes
 * taken (0: the word is not of that kind, take the slow way), or leaves
 * *failed set, with the word pending as collected. */
size_t PlaceInputWord(StreamContext *ctx, TextWork *work, const RunScanner &scan, const uint8_t *in,
                      const uint8_t *end, uint16_t *failed)
{
    const ClassTable &cls = scan.cls;
    const uint8_t *p = in;
    while (p != end && *p == SPACE)
        p++;
    const uint8_t *t = scan.RunEnd(p, end);
    size_t n = (size_t)(t - in);
    if (t == end || t == p || n >= TEXT_WORD_MAX || (cls[*t] != IS_SPACE && cls[*t] != IS_CR))
        return 0;
    *failed = PlaceText(ctx, work, (const char *)in, (unsigned)n, (size_t)(end - in));
    if (*failed) {
        memcpy(work->pendingWord, in, n);
        work->pendingWord[n] = '\0';
        work->wordLen = (uint16_t)n;
        work->wordHasText = 1;
        return 0;
    }
    if (cls[*t] == IS_SPACE)
        return n; /* the space begins the next word */
    *failed = EndLine(ctx, work);
    return n + 1;
}

/* Whole lines straight from the input, when nothing is pending and lines
 * wrap at lineWidth: the words of the input (leading spaces and ordinary
 * characters, ended by a space or a CR in the data) are placed exactly as
 * PlaceInputWord would place them one by one, but found 64 bytes at a time
 * and copied onto the line once per line. An LF with nothing pending is
 * skipped, as PutChar would skip it. Stops before the first word of
 * another kind, and where fewer than 64 bytes are left; answers the bytes
 * taken, or leaves *failed set with the state PlaceInputWord would leave. */
size_t PlaceInputLines(StreamContext *ctx, TextWork *work, const RunScanner &scan, const uint8_t *in,
                       const uint8_t *end, uint16_t *failed)
{
    const unsigned width = LineWidth(ctx);
    if (width == 0)
        return 0;
    const uint8_t *p = in;   /* where the next word starts */
    const uint8_t *on = in;  /* bytes from here to p are on the line, not yet copied there */
    unsigned lineLen = work->lineLen; /* with those bytes */
    auto copyOn = [&] {
        FM_ASSERT(lineLen <= TEXT_LINE_MAX);
        memcpy(work->currentLine + work->lineLen, on, (size_t)(p - on));
        work->lineLen = (uint16_t)lineLen;
        work->currentLine[lineLen] = '\0';
        on = p;
    };
    while (end - p >= 64) {
        uint64_t spaces, others;
        scan.Masks(p, spaces, others);
        uint64_t stops = spaces | others;
        /* A word ends at a stop that follows an ordinary character. */
        uint64_t ends = stops & ~(stops << 1) & ~(uint64_t)1;
        const uint8_t *start = p;
        while (ends != 0) {
            unsigned e = (unsigned)__builtin_ctzll(ends);
            ends &= ends - 1;
            unsigned at = (unsigned)(p - start);
            uint64_t inWord = others & ((uint64_t(1) << e) - 1) & ~((uint64_t(1) << at) - 1);
            if (inWord != 0) {
                /* An LF before the word, with nothing pending, is nothing;
                 * anything else in the word takes the slow way. */
                if (*p != LF || (inWord & (inWord - 1)) != 0) {
                    copyOn();
                    return (size_t)(p - in);
                }
                copyOn();
                on = ++p;
            }
            const uint8_t *wordEnd = start + e;
            uint8_t stop = scan.cls[*wordEnd];
            if (stop != IS_SPACE && stop != IS_CR)
                break;
            unsigned n = (unsigned)(wordEnd - p);
            if (lineLen + n + 1u > width) {
                copyOn();
                if ((*failed = EndLine(ctx, work)) != FMERR_OK) {
                    memcpy(work->pendingWord, p, n);
                    work->pendingWord[n] = '\0';
                    work->wordLen = (uint16_t)n;
                    work->wordHasText = 1;
                    return 0;
                }
                while (*p == SPACE)
                    p++;
                on = p;
                lineLen = 0;
            }
            lineLen += (unsigned)(wordEnd - p);
            p = wordEnd;
            if (stop == IS_CR) {
                copyOn();
                if ((*failed = EndLine(ctx, work)) != FMERR_OK)
                    return 0;
                p = on = wordEnd + 1;
                lineLen = 0;
            }
        }
        if (p == start)
            break;
    }
    copyOn();
    return (size_t)(p - in);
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
        FM_ASSERT(work->wordLen < TEXT_WORD_MAX);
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
    /* Room for one more character: its callers place a full word first. */
    FM_ASSERT(work->wordLen < TEXT_WORD_MAX);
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
    FM_ASSERT(work->blockLen < TEXT_BLOCK_SIZE);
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
    if (uint16_t failed = PlaceText(ctx, work, work->pendingWord, work->wordLen, sizeof work->pendingWord))
        return failed;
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

bool TextWorkHasText(const TextWork *work)
{
    return work && (work->fileHasText != 0 || TextWorkPending(work));
}

void DropTextWork(TextWork *work)
{
    work->wordHasText = 0;
    work->wordLen = work->lineLen = work->blockLen = 0;
    work->fileHasText = 0;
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
    case ItemKind::Low16:
        return FmFormat(text, TEXT_ITEM_MAX + 1, "%u", (unsigned)FmLow16(value));
    case ItemKind::Long:
        return FmFormat(text, TEXT_ITEM_MAX + 1, "%lu", (unsigned)FmU32(value));
    case ItemKind::Text:
        /* A refused item (34 to 37, 39) leaves no text; a longer one is cut. */
        if (value != FmAddr(item))
            return 0;
        FmCopyText(text, item, TEXT_ITEM_MAX + 1);
        return (int)strlen(text);
    }
    return 0;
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
    if (in != end)
        work->fileHasText = 1;
    const uint32_t flags = ctx->textFlags;
    const ClassTable &cls = Classes[((flags & TEXT_DEL_CR) ? 1 : 0) | ((flags & TEXT_ITEMS) ? 2 : 0)];
    const RunScanner scan(cls, flags);

    while (in != end) {
        if (work->wordLen == 0) {
            uint16_t failed = FMERR_OK;
            size_t taken = PlaceInputLines(ctx, work, scan, in, end, &failed);
            if (taken == 0 && !failed)
                taken = PlaceInputWord(ctx, work, scan, in, end, &failed);
            if (failed)
                return failed;
            if (taken != 0) {
                in += taken;
                continue;
            }
        }
        uint8_t c = *in;
        if (cls[c] == ORDINARY) {
            const uint8_t *run = scan.RunEnd(in + 1, end);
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
