/*
 * names.cpp: file names between the ANSI code page (Windows-1252), in which
 * the tool names files, and the host's file system, which holds names in
 * UTF-8, as Wine keeps them: "n\xe9.txt" is the host's "né.txt", and a name
 * a Linux user gave in UTF-8 reaches the tool in the code page.
 *
 * Invariant: NativeAnsiName (NativeHostName (name)) == name for every name
 * without a NUL; the code page maps each byte to one character and back.
 * A host name that is not UTF-8 (a byte of 128 and above standing alone,
 * as an earlier native build stored names) is read byte for byte as the
 * code page, so such files stay reachable; a character outside the code
 * page reads as '?', as Windows shows it.
 */
#include "platform/native/native.h"

namespace {

/* The characters of bytes 0x80 to 0x9F; the five bytes the code page
 * leaves free stand for the control character of their own number. */
constexpr unsigned short CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

unsigned CharacterOf(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? CP1252_HIGH[byte - 0x80] : byte;
}

/* The byte of a character, or '?' outside the code page. */
char ByteOf(unsigned c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return (char)c;
    for (unsigned i = 0; i < 32; i++)
        if (CP1252_HIGH[i] == c)
            return (char)(0x80 + i);
    return '?';
}

/* The length of the UTF-8 sequence at `p` (of `left` bytes) and its
 * character, or 0 when it is not one: short, overlong, a surrogate or
 * beyond U+10FFFF. */
size_t DecodeUtf8(const unsigned char *p, size_t left, unsigned &c)
{
    size_t length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
    if (length == 0 || p[0] >= 0xF8 || left < length)
        return 0;
    c = p[0] & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    constexpr unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

/* Whether a name is ASCII alone, the same in both forms (the common case,
 * taken without a conversion). */
bool IsAscii(std::string_view name)
{
    for (char byte : name)
        if ((unsigned char)byte >= 0x80)
            return false;
    return true;
}

} // namespace

std::string NativeHostName(std::string_view ansi)
{
    if (IsAscii(ansi))
        return std::string(ansi);
    std::string host;
    host.reserve(ansi.size());
    for (char byte : ansi) {
        unsigned c = CharacterOf((unsigned char)byte);
        if (c < 0x80) {
            host += (char)c;
        } else if (c < 0x800) {
            host += (char)(0xC0 | (c >> 6));
            host += (char)(0x80 | (c & 0x3F));
        } else {
            host += (char)(0xE0 | (c >> 12));
            host += (char)(0x80 | ((c >> 6) & 0x3F));
            host += (char)(0x80 | (c & 0x3F));
        }
    }
    return host;
}

std::string NativeAnsiName(std::string_view host)
{
    if (IsAscii(host))
        return std::string(host);
    std::string ansi;
    ansi.reserve(host.size());
    const unsigned char *p = (const unsigned char *)host.data();
    size_t left = host.size();
    while (left > 0) {
        unsigned c = 0;
        size_t length = p[0] < 0x80 ? 0 : DecodeUtf8(p, left, c);
        if (length == 0) {
            ansi += (char)p[0]; /* ASCII, or a byte that is not UTF-8 */
            length = 1;
        } else {
            ansi += ByteOf(c);
        }
        p += length;
        left -= length;
    }
    return ansi;
}

unsigned PlatformAnsiCharacter(unsigned char byte)
{
    return CharacterOf(byte);
}

char PlatformAnsiByte(unsigned character)
{
    return ByteOf(character);
}
