/*
 * format.cpp: bounded wsprintf-style formatting (FmFormatV, FmFormat) and the
 * bounded text copy (FmCopyText), the same on both builds.
 *
 * The conversions are those of user32's wsprintfA:
 *
 *   %[-][#][0][width][.precision][l|h|w]type
 *
 * with type c, C, d, i, u, x, X, s, S. 'l' and no prefix mean 32 bits for the
 * numbers (as on Windows, where long is 32 bits), 'h' means 16 bits. For
 * c and s, 'l' or 'w' (and the capital types C and S) mean a wide character
 * or string, which is narrowed here: a character past 0xFF becomes '?'. A
 * null string prints "(null)". '#' puts 0x or 0X before a hexadecimal
 * number, '0' pads numbers with zeros up to the width, the precision is the
 * most characters of a string and the fewest digits of a number. Any other
 * character after '%' is written as it stands ("%%" writes "%").
 *
 * Invariant of the output: never more than size - 1 characters, then the
 * terminator; the count returned is what was written.
 */
#include "platform/platform.h"

#include <cwchar>

namespace {

/* The largest width or precision taken from a format; more is pointless
 * since the output is bounded anyway. */
constexpr int kMaxField = 1 << 20;

/* Where the characters go. Characters past the end are dropped. */
struct FormatSink {
    char *out;
    int size;
    int used;

    bool Full() const { return used >= size - 1; }
    void Put(char c)
    {
        if (!Full())
            out[used++] = c;
    }
    void Repeat(char c, int count)
    {
        for (; count > 0 && !Full(); count--)
            Put(c);
    }
};

/* One conversion: its flags, width, precision and letter. */
struct FormatSpec {
    bool leftAlign = false;
    bool hexPrefix = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1; /* -1: none given */
    char sizePrefix = 0; /* 'l', 'h', 'w' or 0 */
};

char NarrowChar(unsigned wide)
{
    return wide <= 0xFF ? (char)wide : '?';
}

/* Reads a decimal field of the format, capped at kMaxField. */
int ReadField(const char *&p)
{
    int value = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        value = value < kMaxField ? value * 10 + (*p - '0') : kMaxField;
    return value < kMaxField ? value : kMaxField;
}

/* Writes `length` characters produced by `at(i)`, padded to the width. */
template <class CharAt>
void PutPadded(FormatSink &sink, const FormatSpec &conv, int length, CharAt at)
{
    int pad = conv.width - length;
    if (!conv.leftAlign)
        sink.Repeat(' ', pad);
    for (int i = 0; i < length && !sink.Full(); i++)
        sink.Put(at(i));
    if (conv.leftAlign)
        sink.Repeat(' ', pad);
}

/* Length of a string of T, stopping at the precision if one is given, so
 * that an unterminated field with a precision is never read past it. */
template <class T>
int BoundedLength(const T *text, int precision)
{
    int length = 0;
    while ((precision < 0 || length < precision) && text[length] != 0)
        length++;
    return length;
}

void PutNumber(FormatSink &sink, const FormatSpec &conv, uint32_t magnitude, bool negative, unsigned base,
               bool upper)
{
    const char *digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[12];
    int count = 0;
    do {
        digits[count++] = digitSet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);

    char prefix[2];
    int prefixLength = 0;
    if (negative)
        prefix[prefixLength++] = '-';
    else if (conv.hexPrefix && base == 16) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = upper ? 'X' : 'x';
    }

    int zeros = conv.precision > count ? conv.precision - count : 0;
    if (conv.zeroPad && !conv.leftAlign && conv.width > prefixLength + zeros + count)
        zeros = conv.width - prefixLength - count;
    int length = prefixLength + zeros + count;

    if (!conv.leftAlign)
        sink.Repeat(' ', conv.width - length);
    for (int i = 0; i < prefixLength; i++)
        sink.Put(prefix[i]);
    sink.Repeat('0', zeros);
    while (count > 0)
        sink.Put(digits[--count]);
    if (conv.leftAlign)
        sink.Repeat(' ', conv.width - length);
}

} // namespace

int FmFormatV(char *out, int size, const char *format, va_list args)
{
    if (out == nullptr || size <= 0)
        return 0;
    FormatSink sink{out, size, 0};
    if (format == nullptr)
        format = "";

    for (const char *p = format; *p != 0 && !sink.Full(); p++) {
        if (*p != '%') {
            sink.Put(*p);
            continue;
        }
        p++;
        FormatSpec conv;
        for (;; p++) {
            if (*p == '-')
                conv.leftAlign = true;
            else if (*p == '#')
                conv.hexPrefix = true;
            else if (*p == '0')
                conv.zeroPad = true;
            else
                break;
        }
        conv.width = ReadField(p);
        if (*p == '.') {
            p++;
            conv.precision = ReadField(p);
        }
        if (*p == 'l' || *p == 'h' || *p == 'w')
            conv.sizePrefix = *p++;
        if (*p == 0)
            break;

        bool wide = conv.sizePrefix == 'l' || conv.sizePrefix == 'w';
        switch (*p) {
        case 'c':
        case 'C': {
            unsigned value = (unsigned)va_arg(args, int);
            char c = (wide || *p == 'C') && conv.sizePrefix != 'h' ? NarrowChar(value) : (char)value;
            PutPadded(sink, conv, 1, [c](int) { return c; });
            break;
        }
        case 's':
        case 'S':
            if ((wide || *p == 'S') && conv.sizePrefix != 'h') {
                const wchar_t *text = va_arg(args, const wchar_t *);
                if (text == nullptr)
                    text = L"(null)";
                PutPadded(sink, conv, BoundedLength(text, conv.precision),
                          [text](int i) { return NarrowChar((unsigned)text[i]); });
            } else {
                const char *text = va_arg(args, const char *);
                if (text == nullptr)
                    text = "(null)";
                PutPadded(sink, conv, BoundedLength(text, conv.precision), [text](int i) { return text[i]; });
            }
            break;
        case 'd':
        case 'i': {
            int32_t value = (int32_t)va_arg(args, int);
            if (conv.sizePrefix == 'h')
                value = (int16_t)value;
            uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
            PutNumber(sink, conv, magnitude, value < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint32_t value = (uint32_t)va_arg(args, unsigned);
            if (conv.sizePrefix == 'h')
                value = (uint16_t)value;
            PutNumber(sink, conv, value, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        default:
            sink.Put(*p);
            break;
        }
    }
    out[sink.used] = 0;
    return sink.used;
}

int FmFormat(char *out, int size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int written = FmFormatV(out, size, format, args);
    va_end(args);
    return written;
}

void FmCopyText(char *field, const char *text, size_t size)
{
    if (field == nullptr || size == 0)
        return;
    size_t length = 0;
    if (text != nullptr)
        for (; length + 1 < size && text[length] != 0; length++)
            field[length] = text[length];
    field[length] = 0;
}
