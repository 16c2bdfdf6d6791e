/*
 * string.cpp: the lstr functions, CharUpperA and wsprintfA of kernel32 and
 * user32, for texts in the ANSI code page (Windows-1252). Comparisons fold
 * ASCII letters only; CharUpperA knows the code page's other letters too.
 *
 * Like Windows, the lstr functions take a null text as "" where they read
 * and answer null where they would write through one.
 */
#include "platform/native/native.h"

#include <array>

namespace {

/* wsprintfA's output, terminator included, is at most 1024 bytes: the
 * documented largest buffer. */
constexpr int kWsprintfBuffer = 1024;

/* The lower-case letters of Windows-1252 outside a-z and the Latin-1 run
 * 0xE0-0xFE, with their capitals. */
constexpr std::array<std::array<unsigned char, 2>, 4> kUpperExtras{{
    {0x9A, 0x8A}, /* s caron */
    {0x9C, 0x8C}, /* oe */
    {0x9E, 0x8E}, /* z caron */
    {0xFF, 0x9F}, /* y diaeresis */
}};

char UpperAnsi(char c)
{
    unsigned char u = (unsigned char)c;
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return (char)(u - 0x20);
    for (const auto &pair : kUpperExtras)
        if (pair[0] == u)
            return (char)pair[1];
    return c;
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
    return CompareFolded(a != nullptr ? a : "", b != nullptr ? b : "");
}

/* Upper-cases a text in place. A "pointer" whose high 16 bits are zero is a
 * single character, upper-cased and handed back the same way. */
LPSTR WINAPI CharUpperA(LPSTR s)
{
    if (((uintptr_t)s >> 16) == 0)
        return (LPSTR)(uintptr_t)(unsigned char)UpperAnsi((char)(uintptr_t)s);
    for (char *p = s; *p != 0; p++)
        *p = UpperAnsi(*p);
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
