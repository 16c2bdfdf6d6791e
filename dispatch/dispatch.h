/*
 * dispatch.h: the two doors of the tool: the atom handler (protocol 8) and
 * the tool-message handler (component 8), with the helper that reads numbers
 * out of atom data and the stream events sent back to the forms.
 */
#ifndef FM_DISPATCH_DISPATCH_H
#define FM_DISPATCH_DISPATCH_H

#include "context/context.h"

/* The client's record of one atom; byte offsets fixed by the client. */
struct AtomRecord {
    uint32_t reserved0;
    const uint8_t *data;    /* a text operand is a terminated string here */
    uint32_t dataLength;    /* low 16 bits count; 0 = no data */
    uint32_t stream;
    uint32_t reserved16;
    FMVALUE defaultResult;  /* value of an atom with no value of its own */
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(AtomRecord, data) == 4, "AtomRecord.data");
static_assert(offsetof(AtomRecord, dataLength) == 8, "AtomRecord.dataLength");
static_assert(offsetof(AtomRecord, stream) == 12, "AtomRecord.stream");
static_assert(offsetof(AtomRecord, defaultResult) == 20, "AtomRecord.defaultResult");
static_assert(sizeof(AtomRecord) == 24, "AtomRecord size");
#endif

/* Atom status values. */
enum : uint32_t { ATOM_NOT_HANDLED = 0, ATOM_DONE = 1, ATOM_FAILED = 2 };

FMVALUE ToolAtomHandler(FMVALUE atom, uint32_t *status, FMVALUE reserved, void *record);
FMVALUE ToolMsgHandler(FMVALUE message, uint32_t *status, FMVALUE count, void *args);

/* The first min(length & 0xFFFF, 4) bytes at data + (offset & 0xFFFF), read
 * big-endian; 0 when the length is 0 (data is then not read). */
uint32_t DecodeAtomInt(const void *data, FMVALUE offset, FMVALUE length);

/* Sends event (low 16 bits) + 1 to the stream's form with the stream id,
 * the type id and the joined path; the answer goes to eventResult. */
void SendStreamEvent(FMVALUE event, StreamContext *ctx);

#endif /* FM_DISPATCH_DISPATCH_H */
