/*
 * atoms.cpp: ToolAtomHandler, the door of protocol 8.
 *
 * Every atom of protocol 8 arrives here with an AtomRecord. The handler
 * finds the stream's context, follows its forwarding chain and carries out
 * the atom's row of atomTable below; the atom's value and a status go back
 * to the client. An atom number without a row answers status 0 and its
 * defaultResult.
 *
 * Most rows name the subsystem's function itself: Do and Answer call it
 * with operands read from the atom (Context, DataNumber, TextOrNull, ...),
 * Do answering the atom's defaultResult, Answer the function's result. The
 * rows with logic of their own are small functions above the table.
 */
#include "dispatch/dispatch.h"
#include "dispatch/operands.h"

#include <array>
#include <type_traits>

#include "dialogs/dialogs.h"
#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "profiles/profiles.h"
#include "shell/shell.h"

namespace {

/* One atom as its row sees it. */
struct AtomCall {
    StreamContext *ctx; /* at the end of the chain; null only for atom 0 without data */
    const AtomRecord *rec;
    FMVALUE atom;       /* the whole 32-bit atom argument */

    const uint8_t *Data() const { return rec->data; }
    uint16_t Length() const { return FmLow16(rec->dataLength); }
    bool HasData() const { return Length() != 0; }
    /* The data read as a number; 0 without data. */
    uint32_t Number() const { return DecodeAtomInt(Data(), 0, Length()); }
};

/* Operands: each reads one parameter of a subsystem function from the atom
 * (with Context, GroupId, ItemBuffer and Value<V> of dispatch/operands.h). */
using namespace door;

struct Atom {
    static FMVALUE Get(const AtomCall &c) { return c.atom; }
};
/* The data: its address as a pointer and as a value, its length. */
struct Data {
    static const void *Get(const AtomCall &c) { return c.Data(); }
};
struct DataAddr {
    static FMVALUE Get(const AtomCall &c) { return FmAddr(c.Data()); }
};
struct DataLen {
    static uint16_t Get(const AtomCall &c) { return c.Length(); }
};
/* The data read as a number (0 without data), and whether it is not 0. */
struct DataNumber {
    static uint32_t Get(const AtomCall &c) { return c.Number(); }
};
struct DataNotZero {
    static bool Get(const AtomCall &c) { return c.Number() != 0; }
};
/* The data as a text: TextOrNull is null without data, TextAlways hands
 * over the data address even then. */
struct TextOrNull {
    static const char *Get(const AtomCall &c) { return c.HasData() ? reinterpret_cast<const char *>(c.Data()) : nullptr; }
};
struct TextAlways {
    static const char *Get(const AtomCall &c) { return reinterpret_cast<const char *>(c.Data()); }
};
/* The data as a number; without data, the atom's own stream. */
struct StreamOrOwn {
    static uint32_t Get(const AtomCall &c) { return c.HasData() ? c.Number() : c.rec->stream; }
};
/* The data as a number; without data, the item chosen by atom 2. */
struct ItemOrCurrent {
    static uint32_t Get(const AtomCall &c) { return c.HasData() ? c.Number() : (uint16_t)c.ctx->currentItem; }
};
struct CurrentItem {
    static uint16_t Get(const AtomCall &c) { return (uint16_t)c.ctx->currentItem; }
};
/* A type id: the data's low 16 bits, or the context's typeId without data. */
struct TypeIdOrOwn {
    static uint16_t Get(const AtomCall &c) { return FmLow16(c.HasData() ? c.Number() : c.ctx->typeId); }
};
struct Directory {
    static char *Get(const AtomCall &c) { return c.ctx->directory; }
};
struct AppDir {
    static const char *Get(const AtomCall &) { return HostGetAppDir(); }
};

/* A row: the context at the end of the chain, the client's record, the
 * whole 32-bit atom argument and the status, already 1. It answers the
 * atom's value. Rows take these four values as arguments, so that the
 * handler passes the atom on to its row without a frame of its own. */
typedef FMVALUE (*AtomOp)(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *status);

/* Calls F with the operands; Do answers the atom's defaultResult, Answer
 * F's result. */
template <auto F, class... Operands>
FMVALUE Do(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *)
{
    [[maybe_unused]] AtomCall c{ctx, rec, atom};
    F(Operands::Get(c)...);
    return rec->defaultResult;
}

template <auto F, class... Operands>
FMVALUE Answer(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *)
{
    [[maybe_unused]] AtomCall c{ctx, rec, atom};
    static_assert(!std::is_void_v<decltype(F(Operands::Get(c)...))>);
    return (FMVALUE)F(Operands::Get(c)...);
}

/* 0: with data, forward the stream; without, open its context. */
FMVALUE AtomOpen(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *)
{
    AtomCall c{ctx, rec, atom};
    if (!c.HasData()) {
        OpenContext(rec->stream);
        return rec->defaultResult;
    }
    uint32_t forward = c.Number();
    ctx->forwardStream = forward;
    /* A forward stream of 0 ends forwarding and names no stream to open. */
    if (forward != 0)
        GetOrOpenContext(forward);
    return rec->defaultResult;
}

/* 2: choose the item for atoms 3 and 4. */
FMVALUE AtomSelectItem(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *)
{
    ctx->currentItem = (int16_t)FmLow16(AtomCall{ctx, rec, atom}.Number());
    return rec->defaultResult;
}

/* 6: check the last result; a stop answers the code, status 2, and closes
 * the atom's own stream (not the forwarded one), deferred or not. */
FMVALUE AtomCheckResult(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *status)
{
    if (CheckResult(FmLow16(AtomCall{ctx, rec, atom}.Number()), ctx) != 1)
        return rec->defaultResult;
    FMVALUE code = ctx->resultCode;
    *status = ATOM_FAILED;
    CloseContext(rec->stream);
    return code;
}

/* 20: the first data byte is the kind (0 without data); a title follows it. */
FMVALUE AtomPrintDialog(StreamContext *ctx, const AtomRecord *rec, FMVALUE atom, uint32_t *)
{
    AtomCall c{ctx, rec, atom};
    uint32_t kind = c.HasData() ? c.Data()[0] : (uint32_t)PRINT_DIALOG;
    const char *title = c.Length() > 1 ? reinterpret_cast<const char *>(c.Data() + 1) : nullptr;
    DoPrintDialog(ctx, kind, title);
    return rec->defaultResult;
}

void Nothing(void) {}

/* An operation on the stream's file, with the raw data; its result stays
 * in resultCode. */
constexpr AtomOp FileOp = Do<FileOperation, Context, Atom, DataAddr, DataLen>;

struct AtomRow {
    uint16_t atom;
    AtomOp op;
};

constexpr AtomRow atomRows[] = {
    {0, AtomOpen},
    /* 1: close the data's stream (else the atom's own), or record the
     * close while deferred. */
    {1, Do<CloseOrRecord, StreamOrOwn, Value<nullptr>, Value<0>>},
    {2, AtomSelectItem},
    /* 3: set the item chosen by atom 2 from the raw data. */
    {3, Do<SetContextItem, Context, CurrentItem, DataAddr, DataLen>},
    /* 4: read an item (the data's, else the chosen one); a text item
     * answers the address of itemBuffer. */
    {4, Answer<GetContextItem, Context, ItemOrCurrent, ItemBuffer>},
    /* 5: send an event to the stream's form. */
    {5, Do<SendStreamEvent, DataNumber, Context>},
    {6, AtomCheckResult},
    /* 7, 8: a type (the data's, else the context's) into or out of the
     * context's list. */
    {7, Do<AddTypeToContext, Context, TypeIdOrOwn>},
    {8, Do<DeleteTypeFromContext, Context, TypeIdOrOwn>},
    /* 9, 10: the registry's types that typeMask and typeMatch select,
     * added or removed. */
    {9, Do<ApplyTypeMask, Context, Value<0>>},
    {10, Do<ApplyTypeMask, Context, Value<1>>},
    /* 11: register a group (a number not 0) or a type from the context. */
    {11, Do<RegisterContextType, Context, DataNotZero>},
    /* 12, 14, 15: unregister; add to and delete from the current group. */
    {12, Do<UnregisterFileType, TypeIdOrOwn>},
    {14, Do<AddTypeToGroup, GroupId, TypeIdOrOwn>},
    {15, Do<DeleteTypeFromGroup, GroupId, TypeIdOrOwn>},
    /* 16: make the type of an extension current; without data, the
     * context's own extension. */
    {16, Do<SelectTypeByExtension, Context, TextOrNull>},
    /* 17, 18: the Open and Save As dialogs; the data is the title. */
    {17, Do<DoFileDialog, Context, TextOrNull, Value<0>>},
    {18, Do<DoFileDialog, Context, TextOrNull, Value<1>>},
    {20, AtomPrintDialog},
    {21, FileOp},
    {22, FileOp},
    {23, FileOp},
    {24, FileOp},
    {25, FileOp},
    {26, FileOp},
    {27, FileOp},
    {28, FileOp},
    {29, FileOp},
    {31, Do<Nothing>},
    /* 32: start a search of the directory; the first match's name. 33:
     * the next match's name, 0 at the end. */
    {32, Answer<FindFirstMatch, Context, TextAlways>},
    {33, Answer<FindNextMatch, Context>},
    /* 34, 35: read and write the profile value. */
    {34, Answer<ReadProfileValue, Context, Data, DataLen>},
    {35, Answer<WriteProfileValue, Context, Data, DataLen>},
    /* 36: a directory below the client's directory. */
    {36, Do<JoinPath, Directory, AppDir, TextAlways>},
    {37, FileOp},
    /* 38: unregister every type of the context's list. */
    {38, Do<UnregisterContextTypes, Context>},
    {39, FileOp},
    /* 40: load the key names of the profile section; 41: the next key
     * name, 0 at the end. */
    {40, Do<LoadSectionKeys, Context>},
    {41, Answer<NextSectionKey, Context>},
    {42, FileOp},
    /* 44: remove the profile file. */
    {44, Do<DeleteProfileFile, Context>},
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
