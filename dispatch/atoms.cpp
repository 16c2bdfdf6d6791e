/*
 * atoms.cpp: ToolAtomHandler, the door of protocol 8.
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

#include "dialogs/dialogs.h"
#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "profiles/profiles.h"
#include "shell/shell.h"

namespace {

/* The atom's data, read the way its row says. */
struct Operand {
    const AtomRecord *rec;

    const uint8_t *Data() const { return rec->data; }
    uint16_t Length() const { return FmLow16(rec->dataLength); }
    bool HasData() const { return Length() != 0; }
    /* The data read as a number; 0 without data. */
    uint32_t Number() const { return DecodeAtomInt(Data(), 0, Length()); }
    /* The number when there is data, else the fallback. */
    uint32_t NumberOr(uint32_t fallback) const { return HasData() ? Number() : fallback; }
    /* A text; null without data. */
    const char *Text() const { return HasData() ? reinterpret_cast<const char *>(Data()) : nullptr; }
    /* The data address taken as a text even without data. */
    const char *TextAlways() const { return reinterpret_cast<const char *>(Data()); }
};

/* A row: the context at the end of the chain (null only for atom 0 without
 * data), the client's record, the whole 32-bit atom argument and the
 * status, already 1. It answers the atom's value: defaultResult unless the
 * row has a value of its own. Rows take these four values as arguments, so
 * that the handler passes the atom on to its row without a frame of its
 * own. */
typedef FMVALUE (*AtomOp)(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *status);

/* 0: with data, forward the stream; without, open its context. */
FMVALUE AtomOpen(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    Operand d{rec};
    if (!d.HasData()) {
        OpenContext(rec->stream);
        return rec->defaultResult;
    }
    uint32_t forward = d.Number();
    ctx->forwardStream = forward;
    /* A forward stream of 0 ends forwarding and names no stream to open. */
    if (forward != 0)
        GetOrOpenContext(forward);
    return rec->defaultResult;
}

/* 1: close the operand's stream, or record the close while deferred. */
FMVALUE AtomClose(StreamContext *, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    uint32_t target = Operand{rec}.NumberOr(rec->stream);
    if (deferredCloseMode != 0)
        deferredCloseStream = target;
    else
        CloseContext(target);
    return rec->defaultResult;
}

/* 2: choose the item for atoms 3 and 4. */
FMVALUE AtomSelectItem(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    ctx->currentItem = (int16_t)FmLow16(Operand{rec}.Number());
    return rec->defaultResult;
}

/* 3: set the chosen item from the raw data. */
FMVALUE AtomSetItem(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    Operand d{rec};
    SetContextItem(ctx, (uint16_t)ctx->currentItem, FmAddr(d.Data()), d.Length());
    return rec->defaultResult;
}

/* 4: read an item; a text item answers the address of itemBuffer. */
FMVALUE AtomGetItem(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    return GetContextItem(ctx, Operand{rec}.NumberOr((uint16_t)ctx->currentItem), ctx->itemBuffer);
}

/* 5: send an event to the stream's form. */
FMVALUE AtomSendEvent(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    SendStreamEvent(Operand{rec}.Number(), ctx);
    return rec->defaultResult;
}

/* 6: check the last result; a stop answers the code, status 2, and closes
 * the atom's own stream (not the forwarded one), deferred or not. */
FMVALUE AtomCheckResult(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *status)
{
    if (CheckResult(FmLow16(Operand{rec}.Number()), ctx) != 1)
        return rec->defaultResult;
    FMVALUE code = ctx->resultCode;
    *status = ATOM_FAILED;
    CloseContext(rec->stream);
    return code;
}

/* The operand of the type atoms: an id, or the context's typeId without
 * data. */
uint16_t TypeIdOperand(const StreamContext *ctx, const AtomRecord *rec)
{
    return FmLow16(Operand{rec}.NumberOr(ctx->typeId));
}

/* 7: add a type to the context's list. */
FMVALUE AtomAddType(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    AddTypeToContext(ctx, TypeIdOperand(ctx, rec));
    return rec->defaultResult;
}

/* 8: take a type out of the context's list. */
FMVALUE AtomDeleteType(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    DeleteTypeFromContext(ctx, TypeIdOperand(ctx, rec));
    return rec->defaultResult;
}

/* 9: add the types that typeMask and typeMatch select. */
FMVALUE AtomAddMaskedTypes(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    ApplyTypeMask(ctx, 0);
    return rec->defaultResult;
}

/* 10: remove the types that typeMask and typeMatch select. */
FMVALUE AtomRemoveMaskedTypes(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    ApplyTypeMask(ctx, 1);
    return rec->defaultResult;
}

/* 11: register a group (non-zero number) or a type from the context. */
FMVALUE AtomRegisterType(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    RegisterContextType(ctx, Operand{rec}.Number() != 0);
    return rec->defaultResult;
}

/* 12: unregister a type or group. */
FMVALUE AtomUnregisterType(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    UnregisterFileType(TypeIdOperand(ctx, rec));
    return rec->defaultResult;
}

/* 14: add a type to the context's current group. */
FMVALUE AtomAddToGroup(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    AddTypeToGroup(ctx->groupId, TypeIdOperand(ctx, rec));
    return rec->defaultResult;
}

/* 15: take a type out of the context's current group. */
FMVALUE AtomDeleteFromGroup(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    DeleteTypeFromGroup(ctx->groupId, TypeIdOperand(ctx, rec));
    return rec->defaultResult;
}

/* 16: make the type of an extension current; without data, the context's
 * own extension. */
FMVALUE AtomSelectTypeByExtension(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    SelectTypeByExtension(ctx, Operand{rec}.Text());
    return rec->defaultResult;
}

/* 21 to 29, 37, 39, 42: an operation on the stream's file, with the raw
 * data; its result stays in resultCode. */
FMVALUE AtomFileOperation(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *)
{
    FileOperation(ctx, atom, FmAddr(rec->data), FmLow16(rec->dataLength));
    return rec->defaultResult;
}

/* 17, 18: the Open and Save As dialogs; the data is the title. */
FMVALUE AtomOpenDialog(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    DoFileDialog(ctx, Operand{rec}.Text(), 0);
    return rec->defaultResult;
}

FMVALUE AtomSaveDialog(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    DoFileDialog(ctx, Operand{rec}.Text(), 1);
    return rec->defaultResult;
}

/* 20: the first data byte is the kind (0 without data); a title follows it. */
FMVALUE AtomPrintDialog(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    Operand d{rec};
    uint32_t kind = d.HasData() ? d.Data()[0] : (uint32_t)PRINT_DIALOG;
    const char *title = d.Length() > 1 ? reinterpret_cast<const char *>(d.Data() + 1) : nullptr;
    DoPrintDialog(ctx, kind, title);
    return rec->defaultResult;
}

/* 31: nothing. */
FMVALUE AtomNothing(StreamContext *, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    return rec->defaultResult;
}

/* 32: start a search of the directory; the first match's name. */
FMVALUE AtomFindFirst(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    return FindFirstMatch(ctx, Operand{rec}.TextAlways());
}

/* 33: the next match's name, 0 at the end. */
FMVALUE AtomFindNext(StreamContext *ctx, const AtomRecord *, FMVALUE, uint32_t *)
{
    return FindNextMatch(ctx);
}

/* 34: read the profile value. */
FMVALUE AtomReadProfile(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    Operand d{rec};
    return ReadProfileValue(ctx, d.Data(), d.Length());
}

/* 35: write the profile value. */
FMVALUE AtomWriteProfile(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    Operand d{rec};
    return WriteProfileValue(ctx, d.Data(), d.Length());
}

/* 36: a directory below the client's directory. */
FMVALUE AtomAppDirectory(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    JoinPath(ctx->directory, HostGetAppDir(), Operand{rec}.TextAlways());
    return rec->defaultResult;
}

/* 38: unregister every type of the context's list. */
FMVALUE AtomUnregisterContextTypes(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    UnregisterContextTypes(ctx);
    return rec->defaultResult;
}

/* 40: load the key names of the profile section. */
FMVALUE AtomLoadSectionKeys(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    LoadSectionKeys(ctx);
    return rec->defaultResult;
}

/* 41: the next key name, 0 at the end. */
FMVALUE AtomNextSectionKey(StreamContext *ctx, const AtomRecord *, FMVALUE, uint32_t *)
{
    return NextSectionKey(ctx);
}

/* 44: remove the profile file. */
FMVALUE AtomDeleteProfile(StreamContext *ctx, const AtomRecord *rec, FMVALUE, uint32_t *)
{
    DeleteProfileFile(ctx);
    return rec->defaultResult;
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
    {17, AtomOpenDialog},
    {18, AtomSaveDialog},
    {20, AtomPrintDialog},
    {21, AtomFileOperation},
    {22, AtomFileOperation},
    {23, AtomFileOperation},
    {24, AtomFileOperation},
    {25, AtomFileOperation},
    {26, AtomFileOperation},
    {27, AtomFileOperation},
    {28, AtomFileOperation},
    {29, AtomFileOperation},
    {31, AtomNothing},
    {32, AtomFindFirst},
    {33, AtomFindNext},
    {34, AtomReadProfile},
    {35, AtomWriteProfile},
    {36, AtomAppDirectory},
    {37, AtomFileOperation},
    {38, AtomUnregisterContextTypes},
    {39, AtomFileOperation},
    {40, AtomLoadSectionKeys},
    {41, AtomNextSectionKey},
    {42, AtomFileOperation},
    {44, AtomDeleteProfile},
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
        ctx = GetForwardedContext(rec->stream);
        if (!ctx)
            return NoContext(rec, status);
    }

    AtomOp op = number < ATOM_LIMIT ? atomTable[number] : nullptr;
    if (!op) {
        *status = ATOM_NOT_HANDLED;
        return rec->defaultResult;
    }
    *status = ATOM_DONE;
    return op(ctx, rec, atom, status);
}
