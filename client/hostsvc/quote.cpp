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

void STANDINAPI StandIn_QuoteText(const char *text, char *out, size_t size)
{
    if (size < 3) {
        if (size)
            out[0] = '\0';
        return;
    }
    size_t n = 0;
    out[n++] = '"';
    for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; p++) {
        if (*p >= 32 && *p != 127 && *p != '\\' && *p != '"') { /* shown as it is */
            if (n + 3 > size)
                break;
            out[n++] = (char)*p;
            continue;
        }
        char piece[8];
        size_t len = EscapeByte(*p, piece);
        if (n + len + 2 > size) /* room for the closing quote and the zero */
            break;
        memcpy(out + n, piece, len);
        n += len;
    }
    out[n++] = '"';
    out[n] = '\0';
}
