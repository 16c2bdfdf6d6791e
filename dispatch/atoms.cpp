/*
 * atoms.cpp: ToolAtomHandler, the door of protocol 8, and DecodeAtomInt.
 *
 * Every atom of protocol 8 arrives here with an AtomRecord. The handler
 * finds the stream's context, follows its forwarding chain and carries out
 * the atom's row of atomTable below; the atom's value and a status go back
 * to the client. An atom number without a row answers status 0 and its
 * defaultResult. Each row is one small function; a reader gets from an
 * atom's number to the operation it calls in one hop.
 */
#include "dispatch/dispatch.h"

#include <array>

#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "shell/shell.h"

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

namespace {

/* One atom being carried out. */
struct AtomCall {
    StreamContext *ctx;    /* the context at the end of the chain; null only
                              for atom 0 without data */
    const AtomRecord *rec; /* the client's record of the atom */
    FMVALUE atom;          /* the whole 32-bit atom argument */
    FMVALUE value;         /* starts as defaultResult */
    uint32_t *status;

    uint32_t Stream() const { return rec->stream; } /* the atom's own stream */
    const uint8_t *Data() const { return rec->data; }
    uint16_t Length() const { return FmLow16(rec->dataLength); }
    bool HasData() const { return Length() != 0; }
    /* The operand read as a number; 0 without data. */
    uint32_t Number() const { return DecodeAtomInt(Data(), 0, Length()); }
    /* The number when there is data, else the fallback. */
    uint32_t NumberOr(uint32_t fallback) const { return HasData() ? Number() : fallback; }
    /* A text operand; null without data. */
    const char *Text() const { return HasData() ? reinterpret_cast<const char *>(Data()) : nullptr; }
    /* The data address taken as a text even without data. */
    const char *TextAlways() const { return reinterpret_cast<const char *>(Data()); }
};

typedef void (*AtomOp)(AtomCall &call);

/* 0: with data, forward the stream; without, open its context. */
void AtomOpen(AtomCall &c)
{
    if (!c.HasData()) {
        OpenContext(c.Stream());
        return;
    }
    uint32_t forward = c.Number();
    c.ctx->forwardStream = forward;
    /* A forward stream of 0 ends forwarding and names no stream to open. */
    if (forward != 0)
        GetOrOpenContext(forward);
}

/* 1: close the operand's stream, or record the close while deferred. */
void AtomClose(AtomCall &c)
{
    uint32_t target = c.NumberOr(c.Stream());
    if (deferredCloseMode != 0)
        deferredCloseStream = target;
    else
        CloseContext(target);
}

/* 2: choose the item for atoms 3 and 4. */
void AtomSelectItem(AtomCall &c)
{
    c.ctx->currentItem = (int16_t)FmLow16(c.Number());
}

/* 3: set the chosen item from the raw data. */
void AtomSetItem(AtomCall &c)
{
    SetContextItem(c.ctx, (uint16_t)c.ctx->currentItem, FmAddr(c.Data()), c.Length());
}

/* 4: read an item; a text item answers the address of itemBuffer. */
void AtomGetItem(AtomCall &c)
{
    c.value = GetContextItem(c.ctx, c.NumberOr((uint16_t)c.ctx->currentItem), c.ctx->itemBuffer);
}

/* 5: send an event to the stream's form. */
void AtomSendEvent(AtomCall &c)
{
    SendStreamEvent(c.Number(), c.ctx);
}

/* 6: check the last result; a stop answers the code, status 2, and closes
 * the atom's own stream (not the forwarded one), deferred or not. */
void AtomCheckResult(AtomCall &c)
{
    if (CheckResult(FmLow16(c.Number()), c.ctx) == 1) {
        c.value = c.ctx->resultCode;
        *c.status = ATOM_FAILED;
        CloseContext(c.Stream());
    }
}

/* The operand of the type atoms: an id, or the context's typeId without
 * data. */
uint16_t TypeIdOperand(const AtomCall &c)
{
    return FmLow16(c.NumberOr(c.ctx->typeId));
}

/* 7: add a type to the context's list. */
void AtomAddType(AtomCall &c)
{
    AddTypeToContext(c.ctx, TypeIdOperand(c));
}

/* 8: take a type out of the context's list. */
void AtomDeleteType(AtomCall &c)
{
    DeleteTypeFromContext(c.ctx, TypeIdOperand(c));
}

/* 9: add the types that typeMask and typeMatch select. */
void AtomAddMaskedTypes(AtomCall &c)
{
    ApplyTypeMask(c.ctx, 0);
}

/* 10: remove the types that typeMask and typeMatch select. */
void AtomRemoveMaskedTypes(AtomCall &c)
{
    ApplyTypeMask(c.ctx, 1);
}

/* 11: register a group (non-zero number) or a type from the context. */
void AtomRegisterType(AtomCall &c)
{
    RegisterContextType(c.ctx, c.Number() != 0);
}

/* 12: unregister a type or group. */
void AtomUnregisterType(AtomCall &c)
{
    UnregisterFileType(TypeIdOperand(c));
}

/* 14: add a type to the context's current group. */
void AtomAddToGroup(AtomCall &c)
{
    AddTypeToGroup(c.ctx->groupId, TypeIdOperand(c));
}

/* 15: take a type out of the context's current group. */
void AtomDeleteFromGroup(AtomCall &c)
{
    DeleteTypeFromGroup(c.ctx->groupId, TypeIdOperand(c));
}

/* 16: make the type of an extension current; without data, the context's
 * own extension. */
void AtomSelectTypeByExtension(AtomCall &c)
{
    SelectTypeByExtension(c.ctx, c.Text());
}

/* 31: nothing. */
void AtomNothing(AtomCall &)
{
}

/* 36: a directory below the client's directory. */
void AtomAppDirectory(AtomCall &c)
{
    JoinPath(c.ctx->directory, HostGetAppDir(), c.TextAlways());
}

/* 38: unregister every type of the context's list. */
void AtomUnregisterContextTypes(AtomCall &c)
{
    UnregisterContextTypes(c.ctx);
}

struct AtomRow {
    uint16_t atom;
    AtomOp op;
};

constexpr AtomRow atomRows[] = {
    {0, AtomOpen},
    {1, AtomClose},
    {2, AtomSelectItem},
    {3, AtomSetItem},
    {4, AtomGetItem},
    {5, AtomSendEvent},
    {6, AtomCheckResult},
    {7, AtomAddType},
    {8, AtomDeleteType},
    {9, AtomAddMaskedTypes},
    {10, AtomRemoveMaskedTypes},
    {11, AtomRegisterType},
    {12, AtomUnregisterType},
    {14, AtomAddToGroup},
    {15, AtomDeleteFromGroup},
    {16, AtomSelectTypeByExtension},
    {31, AtomNothing},
    {36, AtomAppDirectory},
    {38, AtomUnregisterContextTypes},
};

constexpr size_t ATOM_LIMIT = 45; /* atoms 0 to 44 */

constexpr std::array<AtomOp, ATOM_LIMIT> MakeAtomTable()
{
    std::array<AtomOp, ATOM_LIMIT> table{};
    for (const AtomRow &row : atomRows)
        table[row.atom] = row.op;
    return table;
}

constexpr std::array<AtomOp, ATOM_LIMIT> atomTable = MakeAtomTable();

/* A stream without a context at the end of its chain: status 2, value 0. */
[[gnu::cold, gnu::noinline]] FMVALUE NoContext(const AtomRecord *rec, uint32_t *status)
{
    ReportError("No context for stream: %lu", rec->stream);
    *status = ATOM_FAILED;
    return 0;
}

} // namespace

FMVALUE ToolAtomHandler(FMVALUE atom, uint32_t *status, FMVALUE, void *record)
{
    const AtomRecord *rec = static_cast<const AtomRecord *>(record);
    uint16_t number = FmLow16(atom);
    StreamContext *ctx = nullptr;

    /* Every atom but atom 0 without data works in a context: the stream's,
     * or the one at the end of its forwarding chain. */
    if (number != 0 || FmLow16(rec->dataLength) != 0) {
        ctx = GetContext(rec->stream);
        if (ctx)
            ctx = ResolveForward(ctx);
        if (!ctx)
            return NoContext(rec, status);
    }

    AtomOp op = number < ATOM_LIMIT ? atomTable[number] : nullptr;
    if (!op) {
        *status = ATOM_NOT_HANDLED;
        return rec->defaultResult;
    }
    /* Set before the row runs: atom 6 may answer status 2. */
    *status = ATOM_DONE;
    AtomCall call{ctx, rec, atom, rec->defaultResult, status};
    op(call);
    return call.value;
}
