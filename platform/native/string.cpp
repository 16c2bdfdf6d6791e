/*
 * string.cpp: the lstr functions, CharUpperA and wsprintfA of kernel32 and
 * user32, for texts in the ANSI code page (Windows-1252).
 *
 * lstrcmpiA compares as Windows does, by the system's sort rules without
 * regard to case: letters by their weights first, then by their accents,
 * then by the marks (control characters, apostrophe, hyphens) that stand
 * between them; "\xe6" weighs as "ae", "\xdf" as "ss", the soft hyphen
 * counts for nothing. The weights and the case tables are measured on
 * Windows (text_rules.inc, made by scripts/measure-text-rules); the tests
 * hold this file to the measured answers.
 *
 * Like Windows, the lstr functions take a null text as "" where they read
 * and answer null where they would write through one.
 */
#include "platform/native/native.h"

namespace {

/* wsprintfA's output, terminator included, is at most 1024 bytes: the
 * documented largest buffer. */
constexpr int kWsprintfBuffer = 1024;

/* What one byte counts for in a comparison. */
enum TextWeightKind : unsigned char {
    TEXT_IGNORED, /* nothing (the terminator, the soft hyphen) */
    TEXT_MARK,    /* a mark: compared after letters and accents; `value` is its weight */
    TEXT_LETTERS, /* `value` letters (1 or 2), each a weight and an accent */
};

struct TextWeight {
    TextWeightKind kind;
    unsigned char value;
    unsigned char letters[2][2]; /* {weight, accent} */
};

#include "platform/native/text_rules.inc"

/* The letters of a text one at a time: a byte may stand for two. */
struct LetterReader {
    const unsigned char *p;
    int next = 0; /* the letter of *p to give next */

    explicit LetterReader(const char *text) : p((const unsigned char *)text) {}

    /* The next letter's {weight, accent}, or null at the end. */
    const unsigned char *Next()
    {
        for (; *p != 0; p++, next = 0) {
            const TextWeight &w = TEXT_WEIGHTS[*p];
            if (w.kind == TEXT_LETTERS && next < w.value)
                return w.letters[next++];
        }
        return nullptr;
    }
};

/* -1, 0 or 1: the texts' letters compared at one level (0 weights,
 * 1 accents), a text that runs out first being the smaller. */
int CompareLetters(const char *a, const char *b, int level)
{
    LetterReader x(a), y(b);
    for (;;) {
        const unsigned char *l = x.Next();
        const unsigned char *r = y.Next();
        if (l == nullptr || r == nullptr)
            return (l != nullptr) - (r != nullptr);
        if (l[level] != r[level])
            return l[level] < r[level] ? -1 : 1;
    }
}

/* The marks of a text one at a time, each with the number of letters
 * before it. */
struct MarkReader {
    const unsigned char *p;
    int letters = 0;

    explicit MarkReader(const char *text) : p((const unsigned char *)text) {}

    bool Next(int &position, int &weight)
    {
        for (; *p != 0; p++) {
            const TextWeight &w = TEXT_WEIGHTS[*p];
            if (w.kind == TEXT_LETTERS)
                letters += w.value;
            else if (w.kind == TEXT_MARK) {
                position = letters;
                weight = w.value;
                p++;
                return true;
            }
        }
        return false;
    }
};

/* -1, 0 or 1 by the marks: a mark that stands earlier weighs more, then
 * the heavier mark; a text with more marks is the greater. */
int CompareMarks(const char *a, const char *b)
{
    MarkReader x(a), y(b);
    for (;;) {
        int px = 0, wx = 0, py = 0, wy = 0;
        bool l = x.Next(px, wx), r = y.Next(py, wy);
        if (!l || !r)
            return (int)l - (int)r;
        if (px != py)
            return px < py ? 1 : -1;
        if (wx != wy)
            return wx < wy ? -1 : 1;
    }
}

/* -1, 0 or 1, comparing as the folded (lower-case) bytes. */
int CompareFolded(const char *a, const char *b)
{
    for (;; a++, b++) {
        unsigned char x = (unsigned char)NativeFold(*a);
        unsigned char y = (unsigned char)NativeFold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

} // namespace

const unsigned char *const NativeFoldTable = TEXT_LOWER;

int WINAPI lstrlenA(LPCSTR s)
{
    int length = 0;
    if (s != nullptr)
        while (s[length] != 0)
            length++;
    return length;
}

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src)
{
    if (dst == nullptr || src == nullptr)
        return nullptr;
    char *d = dst;
    while ((*d++ = *src++) != 0) {
    }
    return dst;
}

/* Copies at most size - 1 characters and always terminates (size > 0). */
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int size)
{
    if (dst == nullptr || src == nullptr)
        return nullptr;
    if (size > 0)
        FmCopyText(dst, src, (size_t)size);
    return dst;
}

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src)
{
    if (dst == nullptr || src == nullptr)
        return nullptr;
    lstrcpyA(dst + lstrlenA(dst), src);
    return dst;
}

/* As CompareString orders texts: letters ignoring case first; texts equal
 * but for case put the lower-case letter first. */
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b)
{
    int folded = CompareFolded(a != nullptr ? a : "", b != nullptr ? b : "");
    if (folded != 0 || a == nullptr || b == nullptr)
        return folded;
    for (; *a != 0; a++, b++)
        if (*a != *b)
            return *a >= 'a' && *a <= 'z' ? -1 : 1;
    return 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b)
{
    a = a != nullptr ? a : "";
    b = b != nullptr ? b : "";
    int order = CompareLetters(a, b, 0);
    if (order == 0)
        order = CompareLetters(a, b, 1);
    if (order == 0)
        order = CompareMarks(a, b);
    return order;
}

/* Upper-cases a text in place. A "pointer" whose high 16 bits are zero is a
 * single character, upper-cased and handed back the same way. */
LPSTR WINAPI CharUpperA(LPSTR s)
{
    if (((uintptr_t)s >> 16) == 0)
        return (LPSTR)(uintptr_t)TEXT_UPPER[(unsigned char)(uintptr_t)s];
    for (char *p = s; *p != 0; p++)
        *p = (char)TEXT_UPPER[(unsigned char)*p];
    return s;
}

int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args)
{
    return FmFormatV(out, kWsprintfBuffer, format, args);
}

int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int written = FmFormatV(out, kWsprintfBuffer, format, args);
    va_end(args);
    return written;
}
