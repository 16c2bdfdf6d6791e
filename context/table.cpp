/*
 * table.cpp: the table of stream contexts, the making and destroying of a
 * context, forwarding and the deferred close. The table and the deferred
 * close's state are private to this file.
 *
 * The table has 64 slots of stream id and context; stream id 0 marks a free
 * slot, so a search for id 0 finds a free slot. A one-entry cache
 * (lastStream, lastSlot) answers a repeated lookup without touching the
 * slots. Invariant, kept by every writer below: slotStream[lastSlot] ==
 * lastStream. At load both are 0 and every slot is free.
 */
#include "context/table.h"

#include "context/items.h"
#include "context/stream.h"

#include "base/base.h"

#include <cassert>
#include <cstring>

namespace {

struct ContextTableRec {
    uint32_t slotStream[CONTEXT_SLOTS];
    StreamContext *slotContext[CONTEXT_SLOTS];
    uint32_t lastStream;
    int32_t lastSlot;
};
ContextTableRec ContextTable;

/* Deferred close: while the mode is not 0 a close is only recorded here;
 * 0 when nothing is recorded or the recorded stream's context is gone. */
FMVALUE deferredCloseMode;
uint32_t deferredCloseStream;

/* The cached slot names its stream (a free slot with lastStream 0). */
inline void AssertCache(const ContextTableRec &t)
{
    assert(t.lastSlot >= 0 && t.lastSlot < CONTEXT_SLOTS);
    assert(t.slotStream[t.lastSlot] == t.lastStream);
    (void)t;
}

} // namespace

/* The first slot holding id, or -1. The slots are compared eight at a
 * time without a branch per slot; only a group that holds a match is
 * searched one by one, so the answer is the same first match as a plain
 * scan from slot 0 gives. */
static int ScanSlots(const uint32_t *slots, uint32_t id)
{
    for (int group = 0; group < CONTEXT_SLOTS; group += 8) {
        const uint32_t *g = slots + group;
        bool any = (g[0] == id) | (g[1] == id) | (g[2] == id) | (g[3] == id) | (g[4] == id) | (g[5] == id) |
                   (g[6] == id) | (g[7] == id);
        if (!any)
            continue;
        for (int i = 0;; i++) {
            if (g[i] == id)
                return group + i;
        }
    }
    return -1;
}

int FindContextSlot(uint32_t id)
{
    ContextTableRec &t = ContextTable;
    AssertCache(t);
    if (id == t.lastStream)
        return t.lastSlot;
    int slot = ScanSlots(t.slotStream, id);
    if (slot >= 0) {
        t.lastStream = id;
        t.lastSlot = slot;
    }
    return slot;
}

/* The slot of a stream that has a context; -1 for none. Stream id 0 names
 * no stream: its "slot" would be a free one. */
static int FindStreamSlot(uint32_t id)
{
    return id == 0 ? -1 : FindContextSlot(id);
}

StreamContext *OpenContext(uint32_t id)
{
    /* For id 0 the lookup finds a free slot, so stream 0 is never opened. */
    if (FindContextSlot(id) >= 0) {
        ReportError("Failing OpenContext -- Context exists for stream %lu", id);
        return nullptr;
    }
    int slot = FindContextSlot(0);
    if (slot < 0) {
        ReportError("Failing OpenContext -- No free slots!");
        return nullptr;
    }
    /* Made before the slot is claimed, so a failed allocation leaves the
     * slot free. */
    StreamContext *ctx = NewContext();
    if (!ctx)
        return nullptr;
    ctx->streamId = id;
    ContextTable.slotStream[slot] = id;
    ContextTable.slotContext[slot] = ctx;
    ContextTable.lastStream = id;
    ContextTable.lastSlot = slot;
    AssertCache(ContextTable);
    return ctx;
}

static void CloseSlot(int slot)
{
    ContextTableRec &t = ContextTable;
    /* The cache names this slot after the lookup; with lastStream 0 it now
     * names it as the free slot, as the invariant wants. */
    t.lastStream = 0;
    t.lastSlot = slot;
    t.slotStream[slot] = 0;
    AssertCache(t);
    StreamContext *ctx = t.slotContext[slot];
    t.slotContext[slot] = nullptr;
    FreeContext(ctx);
}

void CloseContext(uint32_t id)
{
    int slot = FindStreamSlot(id);
    if (slot < 0) {
        ReportError("Failing CloseContext -- No context for stream %lu", id);
        return;
    }
    CloseSlot(slot);
}

void CloseContextSilently(uint32_t id)
{
    int slot = FindStreamSlot(id);
    if (slot >= 0)
        CloseSlot(slot);
}

StreamContext *FindContextOrLog(uint32_t id)
{
    int slot = FindStreamSlot(id);
    if (slot < 0) {
        ReportError("Failing GetContext -- No context for stream %lu", id);
        return nullptr;
    }
    return ContextTable.slotContext[slot];
}

/* The stream of the last lookup is answered from the cache: every handler
 * looks its stream up at least once. */
StreamContext *GetContext(uint32_t id)
{
    if (id != 0 && id == ContextTable.lastStream) {
        AssertCache(ContextTable);
        return ContextTable.slotContext[ContextTable.lastSlot];
    }
    return FindContextOrLog(id);
}

StreamContext *GetOrOpenContext(uint32_t id)
{
    int slot = FindStreamSlot(id);
    if (slot >= 0)
        return ContextTable.slotContext[slot];
    return OpenContext(id);
}

void ForwardStream(StreamContext *ctx, uint32_t forward)
{
    ctx->forwardStream = forward;
    if (forward != 0)
        GetOrOpenContext(forward);
}

StreamContext *NewContext(void)
{
    auto *ctx = static_cast<StreamContext *>(Mem_Alloc("fil001", sizeof(StreamContext), 0));
    if (!ctx) {
        ReportError("Couldn't allocate memory for context!");
        return nullptr;
    }
    StartItems(ctx);
    return ctx;
}

static ContextFileEnder contextFileEnder;

void SetContextFileEnder(ContextFileEnder ender)
{
    contextFileEnder = ender;
}

void FreeContext(StreamContext *ctx)
{
    if (ctx->fileHandle != 0) {
        if (contextFileEnder)
            contextFileEnder(ctx);
        else
            _lclose((HFILE)ctx->fileHandle);
        ctx->fileHandle = 0;
    }
    if (ctx->releaseHandle != 0)
        HostSend(HOST_KIND_TOOLMSG, HOST_RELEASE_COMPONENT, HOST_RELEASE_MESSAGE, &hostStatusSlot,
                 (FMVALUE)HOST_RELEASE_VALUE, ctx->releaseHandle);
    if (deferredCloseStream == ctx->streamId)
        deferredCloseStream = 0;
    for (TypeListNode *node = ctx->typeList; node;) {
        TypeListNode *next = node->next;
        Mem_Free("Item", node);
        node = next;
    }
    if (ctx->textWork)
        Mem_Free("TextWork", ctx->textWork);
    if (ctx->printerDC != 0)
        DeleteDC((HDC)ctx->printerDC);
    if (ctx->sectionBuffer)
        Mem_Free("fil008", ctx->sectionBuffer);
    /* A search still open would leak its handle with the record. */
    if (ctx->findHandle)
        FindClose(ctx->findHandle);
    Mem_Free("Context", ctx);
}

StreamContext *FollowForwardChain(StreamContext *ctx)
{
    /* A chain visits at most every open context once; a longer walk has
     * come back on itself. */
    for (int steps = 0; ctx && ctx->forwardStream != 0; steps++) {
        if (steps == CONTEXT_SLOTS)
            return nullptr;
        ctx = GetContext(ctx->forwardStream);
    }
    return ctx;
}

void CloseOrRecord(uint32_t stream, const void *operand, uint16_t length)
{
    if (deferredCloseMode == 0)
        CloseContext(stream);
    else
        deferredCloseStream = length != 0 ? DecodeAtomInt(operand, 0, length) : stream;
}

void SetDeferredClose(FMVALUE mode)
{
    deferredCloseMode = mode;
}

void EndDeferredClose(void)
{
    if (deferredCloseStream != 0)
        CloseContext(deferredCloseStream);
    deferredCloseMode = 0;
}

bool CloseIsDeferred(void)
{
    return deferredCloseMode != 0;
}

FMVALUE DeferredCloseMode(void)
{
    return deferredCloseMode;
}

uint32_t DeferredCloseStream(void)
{
    return deferredCloseStream;
}

uint32_t ContextSlotStream(int slot)
{
    return ContextTable.slotStream[slot];
}

StreamContext *ContextSlotContext(int slot)
{
    return ContextTable.slotContext[slot];
}

void ResetContextTable(void)
{
    memset(&ContextTable, 0, sizeof ContextTable);
    deferredCloseMode = 0;
    deferredCloseStream = 0;
}
