/*
 * quote.cpp: how the transcript shows a text: quoted, with escapes, so that
 * every transcript line stays one line and can be read back by a script.
 */
#include "client/hostsvc/internal.h"

#include <cstdio>
#include <cstring>

size_t EscapeByte(unsigned char byte, char piece[8])
{
    switch (byte) {
    case '\r': strcpy(piece, "\\r"); break;
    case '\n': strcpy(piece, "\\n"); break;
    case '\t': strcpy(piece, "\\t"); break;
    case 27: strcpy(piece, "\\e"); break;
    case '\\': strcpy(piece, "\\\\"); break;
    case '"': strcpy(piece, "\\\""); break;
    default:
        if (byte < 32 || byte == 127)
            snprintf(piece, 8, "\\x%02X", byte);
        else
            piece[0] = (char)byte, piece[1] = '\0';
    }
    return strlen(piece);
}

namespace {

bool ShownAsItIs(unsigned char byte)
{
    return byte >= 32 && byte != 127 && byte != '\\' && byte != '"';
}

} // namespace

void STANDINAPI StandIn_QuoteText(const char *text, char *out, size_t size)
{
    if (size < 3) {
        if (size)
            out[0] = '\0';
        return;
    }
    /* Invariant: n + 2 <= size, room for the closing quote and the zero. */
    size_t n = 0;
    out[n++] = '"';
    for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p;) {
        const unsigned char *run = p;
        while (ShownAsItIs(*p))
            p++;
        size_t count = (size_t)(p - run), room = size - 2 - n;
        memcpy(out + n, run, count < room ? count : room);
        if (count > room) {
            n += room;
            break;
        }
        n += count;
        if (!*p)
            break;
        char piece[8];
        size_t len = EscapeByte(*p++, piece);
        if (n + len + 2 > size)
            break;
        memcpy(out + n, piece, len);
        n += len;
    }
    out[n++] = '"';
    out[n] = '\0';
}
