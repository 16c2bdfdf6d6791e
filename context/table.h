/*
 * table.h: the table of stream contexts keyed by stream id: lookup, the
 * making and freeing of a context, the forwarding rule and the deferred
 * close (context/table.cpp).
 */
#ifndef FM_CONTEXT_TABLE_H
#define FM_CONTEXT_TABLE_H

#include "host/hostsvc.h"

struct StreamContext;

/* The table (context/table.cpp, private there): 64 slots of stream id and
 * context; stream id 0 marks a free slot. */
enum { CONTEXT_SLOTS = 64 };

/* The deferred close, kept with the table. While its mode is not 0, a close
 * by atom 1 or message 1 is only recorded (a later one replaces an earlier
 * one), the client's end of a stream closes nothing, and the print-status
 * box's button closes its own stream and ends the mode.
 *  - CloseOrRecord: while deferred, records the stream in the operand
 *    (`length` bytes at `operand`, big-endian) or, without an operand,
 *    `stream`; otherwise closes `stream` (atoms 1, messages 1).
 *  - SetDeferredClose: sets the mode (message 41; 0 turns it off).
 *  - EndDeferredClose: closes the recorded stream, if any, and sets the
 *    mode to 0 (message 42). */
void CloseOrRecord(uint32_t stream, const void *operand = nullptr, uint16_t length = 0);
void SetDeferredClose(FMVALUE mode);
void EndDeferredClose(void);
bool CloseIsDeferred(void);

/* For tests: the deferred close's state, the slots, and a reset that frees
 * every slot and clears the cache and the deferred close (contexts still in
 * the slots are not freed). */
FMVALUE DeferredCloseMode(void);
uint32_t DeferredCloseStream(void);
uint32_t ContextSlotStream(int slot);
StreamContext *ContextSlotContext(int slot);
void ResetContextTable(void);

int FindContextSlot(uint32_t id);
StreamContext *OpenContext(uint32_t id);
void CloseContext(uint32_t id);
void CloseContextSilently(uint32_t id);
/* The stream's context, or null after the log line. The stream of the last
 * lookup is answered here without a call: every handler looks its stream
 * up at least once. */
StreamContext *FindContextOrLog(uint32_t id);
StreamContext *GetContext(uint32_t id);
StreamContext *GetOrOpenContext(uint32_t id);
StreamContext *NewContext(void);
/* Frees a context and what it holds. A file still open is ended first by
 * the ender that startup sets (the file operations' own close, which
 * writes what the text writer holds); without one the handle is closed.
 * Every way a context closes comes here, so no closed context keeps a
 * file held. */
typedef void (*ContextFileEnder)(StreamContext *ctx);
void SetContextFileEnder(ContextFileEnder ender);
void FreeContext(StreamContext *ctx);
/* The context at the end of ctx's forwarding chain, or null when the chain
 * reaches a stream without a context or comes back on itself (the doors
 * call it through GetForwardedContext, dispatch/operands.h). */
StreamContext *FollowForwardChain(StreamContext *ctx);
/* Atom 0 and message 0 with a stream to forward to: ctx's stream now
 * forwards to `forward`, whose context is opened when it has none; 0 ends
 * the forwarding and opens nothing. */
void ForwardStream(StreamContext *ctx, uint32_t forward);

#endif /* FM_CONTEXT_TABLE_H */
