/*
 * atomint.cpp: DecodeAtomInt, the number carried in an atom's data: at most
 * four bytes, most significant first.
 */
#include "host/hostsvc.h"

uint32_t DecodeAtomInt(const void *data, FMVALUE offset, FMVALUE length)
{
    unsigned n = FmLow16(length);
    if (n > 4)
        n = 4;
    if (!data)
        return 0;
    const uint8_t *p = static_cast<const uint8_t *>(data) + FmLow16(offset);
    uint32_t value = 0;
    for (unsigned i = 0; i < n; i++)
        value = value << 8 | p[i];
    return value;
}
