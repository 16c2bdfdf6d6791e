/*
 * atoms.cpp: ToolAtomHandler, the door of protocol 8.
 *
 * Every atom of protocol 8 arrives here with an AtomRecord. The handler
 * finds the stream's context, follows its forwarding chain and carries out
 * the atom's row of atomTable below; the atom's value and a status go back
 * to the client. Every atom number below the last row's has one row; a
 * row without a function (NoRow), and every number past the last row
 * (AtomRowLimit), answers status 0 and its defaultResult.
 *
 * Most rows name the subsystem's function itself: Do and Answer call it
 * with operands read from the atom (Context, DataNumber, TextOrNull, ...),
 * Do answering the atom's defaultResult, Answer the function's result. The
 * rows with logic of their own are small functions above the table.
 *
 * Each row also carries what the reference page for script authors says
 * of it (AtomFacts): the atom's name, the kind of its operand, worked out
 * from the operands the row names (DoRow, AnswerRow), and what it answers.
 * The page's prose for each row is in atom_texts.h.
 */
#include "dispatch/dispatch.h"

#include "context/stream.h"
#include "context/table.h"
#include "context/items.h"
#include "context/events.h"
#include "dispatch/operands.h"

#include <array>
#include <type_traits>

#include "dialogs/dialogs.h"
#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "profiles/profiles.h"
#include "search/search.h"
#include "base/base.h"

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

/* The data: its address as a pointer and as a value, its length. */
struct Data {
    static constexpr AtomOperand kind = AtomOperand::RawData;
    static const void *Get(const AtomCall &c) { return c.Data(); }
};
struct DataAddr {
    static FMVALUE Get(const AtomCall &c) { return FmAddr(c.Data()); }
};
/* The data's address for a function that reads a number from data and
 * length, or from the data argument itself when the length is 0 (the tool
 * messages' way): 0 when the atom has no bytes, so that an empty operand
 * reads as no operand (0, or the function's default), never as the
 * address. A text item of atom 3 reads a null address as the empty text,
 * as it reads an empty one. */
struct NumberData {
    static constexpr AtomOperand kind = AtomOperand::RawData;
    static FMVALUE Get(const AtomCall &c) { return c.HasData() ? FmAddr(c.Data()) : 0; }
};
struct DataLen {
    static uint16_t Get(const AtomCall &c) { return c.Length(); }
};
/* The record's whole length, for append: a length past 16 bits must not
 * write what its low bits count. */
struct WholeDataLen {
    static FMVALUE Get(const AtomCall &c) { return c.rec->dataLength; }
};
/* The data read as a number (0 without data), and whether it is not 0. */
struct DataNumber {
    static constexpr AtomOperand kind = AtomOperand::Number;
    static uint32_t Get(const AtomCall &c) { return c.Number(); }
};
struct DataNotZero {
    static constexpr AtomOperand kind = AtomOperand::Number;
    static bool Get(const AtomCall &c) { return c.Number() != 0; }
};
/* The data as a text: TextOrNull is null without data, TextAlways hands
 * over the data address even then. */
struct TextOrNull {
    static constexpr AtomOperand kind = AtomOperand::Text;
    static const char *Get(const AtomCall &c) { return c.HasData() ? reinterpret_cast<const char *>(c.Data()) : nullptr; }
};
struct TextAlways {
    static constexpr AtomOperand kind = AtomOperand::TextAlways;
    static const char *Get(const AtomCall &c) { return reinterpret_cast<const char *>(c.Data()); }
};
/* The data as a number; without data, the atom's own stream. */
struct StreamOrOwn {
    static constexpr AtomOperand kind = AtomOperand::NumberOrStream;
    static uint32_t Get(const AtomCall &c) { return c.HasData() ? c.Number() : c.rec->stream; }
};
/* The data as a number; without data, the item chosen by atom 2. */
struct ItemOrCurrent {
    static constexpr AtomOperand kind = AtomOperand::NumberOrItem;
    static uint32_t Get(const AtomCall &c) { return c.HasData() ? c.Number() : (uint16_t)c.ctx->currentItem; }
};
struct CurrentItem {
    static uint16_t Get(const AtomCall &c) { return (uint16_t)c.ctx->currentItem; }
};
/* A type id: the data's low 16 bits, or the context's typeId without data. */
struct TypeIdOrOwn {
    static constexpr AtomOperand kind = AtomOperand::NumberOrTypeId;
    static uint16_t Get(const AtomCall &c) { return FmLow16(c.HasData() ? c.Number() : c.ctx->typeId); }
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
    ForwardStream(ctx, c.Number());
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

/* A row: the atom, its name on the reference page, what it calls, and what
 * the page says it reads and answers. */
struct AtomRow {
    AtomFact fact;
    AtomOp op;
};

/* The operand kind of a row: that of the first operand that reads the
 * atom's data (operands that read only the context have no kind). */
template <class O>
constexpr AtomOperand KindOf()
{
    if constexpr (requires { O::kind; })
        return O::kind;
    else
        return AtomOperand::None;
}

template <class... Operands>
constexpr AtomOperand OperandOf()
{
    AtomOperand kind = AtomOperand::None;
    ((kind = kind == AtomOperand::None ? KindOf<Operands>() : kind), ...);
    return kind;
}

/* Rows that name a function through Do or Answer. */
template <auto F, class... Operands>
constexpr AtomRow DoRow(uint16_t atom, const char *name)
{
    return {{atom, name, OperandOf<Operands...>(), AtomAnswer::Default}, Do<F, Operands...>};
}

template <auto F, class... Operands>
constexpr AtomRow AnswerRow(uint16_t atom, const char *name, AnswerHolds holds = AnswerHolds::Number)
{
    return {{atom, name, OperandOf<Operands...>(), AtomAnswer::Result, holds}, Answer<F, Operands...>};
}

/* An operation on the stream's file, with the raw data (NumberData for one
 * that reads a number); its result stays in resultCode. */
template <FileOp F, class DataOperand = DataAddr, class LengthOperand = DataLen>
constexpr AtomRow FileRow(uint16_t atom, const char *name)
{
    return {{atom, name, AtomOperand::FileData, AtomAnswer::Default}, Do<F, Context, DataOperand, LengthOperand>};
}

/* A number without a row: status 0 and defaultResult. */
constexpr AtomRow NoRow(uint16_t atom)
{
    return {{atom, nullptr, AtomOperand::None, AtomAnswer::Default}, nullptr};
}

constexpr AtomRow atomRows[] = {
    {{0, "open context", AtomOperand::NumberOrNone, AtomAnswer::Default}, AtomOpen},
    /* 1: close the data's stream (else the atom's own), or record the
     * close while deferred. */
    DoRow<CloseOrRecord, StreamOrOwn, Value<nullptr>, Value<0>>(1, "close context"),
    {{2, "select item", AtomOperand::Number, AtomAnswer::Default}, AtomSelectItem},
    /* 3: set the item chosen by atom 2 from the raw data; an empty operand
     * is no data (a number item reads 0). */
    DoRow<SetContextItem, Context, CurrentItem, NumberData, DataLen>(3, "set item"),
    /* 4: read an item (the data's, else the chosen one); a text item
     * answers the address of itemBuffer. */
    AnswerRow<GetContextItem, Context, ItemOrCurrent, ItemBuffer>(4, "get item", AnswerHolds::TextForTextItem),
    /* 5: send an event to the stream's form. */
    DoRow<SendStreamEvent, DataNumber, Context>(5, "send event"),
    {{6, "check result", AtomOperand::Number, AtomAnswer::ResultCodeOnStop}, AtomCheckResult},
    /* 7, 8: a type (the data's, else the context's) into or out of the
     * context's list. */
    DoRow<AddTypeToContext, Context, TypeIdOrOwn>(7, "add type to list"),
    DoRow<DeleteTypeFromContext, Context, TypeIdOrOwn>(8, "delete type from list"),
    /* 9, 10: the registry's types that typeMask and typeMatch select,
     * added or removed. */
    DoRow<ApplyTypeMask, Context, Value<TYPES_ADD>>(9, "add selected types"),
    DoRow<ApplyTypeMask, Context, Value<TYPES_REMOVE>>(10, "remove selected types"),
    /* 11: register a group (a number not 0) or a type from the context. */
    DoRow<RegisterContextType, Context, DataNotZero>(11, "register type or group"),
    /* 12, 14, 15: unregister; add to and delete from the current group. */
    DoRow<UnregisterFileType, TypeIdOrOwn>(12, "unregister type"),
    NoRow(13),
    DoRow<AddTypeToGroup, GroupId, TypeIdOrOwn>(14, "add type to group"),
    DoRow<DeleteTypeFromGroup, GroupId, TypeIdOrOwn>(15, "delete type from group"),
    /* 16: make the type of an extension current; without data, the
     * context's own extension. */
    DoRow<SelectTypeByExtension, Context, TextOrNull>(16, "select type by extension"),
    /* 17, 18: the Open and Save As dialogs; the data is the title. */
    DoRow<DoFileDialog, Context, TextOrNull, Value<OPEN_DIALOG>>(17, "Open dialog"),
    DoRow<DoFileDialog, Context, TextOrNull, Value<SAVE_AS_DIALOG>>(18, "Save As dialog"),
    NoRow(19),
    {{20, "print dialog or box", AtomOperand::KindAndTitle, AtomAnswer::Default}, AtomPrintDialog},
    FileRow<CreateFileOp>(21, "create file"),
    FileRow<OpenFileOp, NumberData>(22, "open file"),
    FileRow<DeleteFileOp>(23, "delete file"),
    FileRow<RenameFileOp>(24, "rename file"),
    FileRow<NoFileOp>(25, "no operation"),
    FileRow<CloseFileOp>(26, "close file"),
    FileRow<AppendFileOp, DataAddr, WholeDataLen>(27, "append"),
    FileRow<SeekFileOp, NumberData>(28, "seek"),
    FileRow<SeekFileEndOp>(29, "seek to end"),
    NoRow(30),
    DoRow<Nothing>(31, "nothing"),
    /* 32: start a search of the directory; the first match's name. 33:
     * the next match's name, 0 at the end. */
    AnswerRow<FindFirstMatch, Context, TextAlways>(32, "find first", AnswerHolds::Text),
    AnswerRow<FindNextMatch, Context>(33, "find next", AnswerHolds::Text),
    /* 34, 35: read and write the profile value. */
    AnswerRow<ReadProfileValue, Context, Data, DataLen>(34, "read profile value", AnswerHolds::TextForKindZero),
    AnswerRow<WriteProfileValue, Context, Data, DataLen>(35, "write profile value"),
    /* 36: a directory below the client's directory (refused when the two
     * do not fit together). */
    DoRow<SetDirectoryBelow, Context, AppDir, TextAlways>(36, "directory below the client's"),
    FileRow<ReadAllFileOp, NumberData>(37, "read all and send"),
    /* 38: unregister every type of the context's list. */
    DoRow<UnregisterContextTypes, Context>(38, "unregister the list's types"),
    FileRow<FlushFileOp>(39, "flush"),
    /* 40: load the key names of the profile section; 41: the next key
     * name, 0 at the end. */
    DoRow<LoadSectionKeys, Context>(40, "load section keys"),
    AnswerRow<NextSectionKey, Context>(41, "next section key", AnswerHolds::Text),
    FileRow<CopyFileOp>(42, "copy file"),
    NoRow(43),
    /* 44: remove the profile file. */
    DoRow<DeleteProfileFile, Context>(44, "delete profile file"),
};

/* One past the last row: every number below has exactly one row, in
 * number order (the order the page lists them in). */
constexpr size_t ATOM_LIMIT = std::size(atomRows);

static_assert(RowsNumberedInOrder(atomRows, [](const AtomRow &r) { return r.fact.atom; }),
              "atomRows: an atom number has no row, two, or is out of order");

/* The rows, indexed by atom number. */
constexpr std::array<AtomOp, ATOM_LIMIT> atomTable = [] {
    std::array<AtomOp, ATOM_LIMIT> table{};
    for (const AtomRow &row : atomRows)
        table[row.fact.atom] = row.op;
    return table;
}();

/* The facts of the atoms that do something, as the page lists them: the
 * rows with a name (NoRow has none). The name is looked at rather than the
 * function, whose address some builds (the sanitizers') do not compare in
 * a constant expression. */
constexpr size_t ATOM_FACT_COUNT = [] {
    size_t n = 0;
    for (const AtomRow &row : atomRows)
        n += row.fact.name != nullptr;
    return n;
}();

constexpr std::array<AtomFact, ATOM_FACT_COUNT> atomFacts = [] {
    std::array<AtomFact, ATOM_FACT_COUNT> facts{};
    size_t n = 0;
    for (const AtomRow &row : atomRows)
        if (row.fact.name != nullptr)
            facts[n++] = row.fact;
    return facts;
}();

/* A stream without a context at the end of its chain: status 2, value 0. */
[[gnu::cold, gnu::noinline]] FMVALUE NoContext(const AtomRecord *rec, uint32_t *status)
{
    ReportError("No context for stream: %lu", rec->stream);
    *status = ATOM_FAILED;
    return 0;
}

} // namespace

const AtomFact *AtomFacts(size_t *count)
{
    *count = atomFacts.size();
    return atomFacts.data();
}

uint16_t AtomRowLimit(void)
{
    return (uint16_t)ATOM_LIMIT;
}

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
