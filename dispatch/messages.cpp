/*
 * messages.cpp: ToolMsgHandler, the door for tool messages to component 8.
 *
 * One table, msgRows, names for each message number whether it needs a
 * stream and what it does. A message that needs a stream works on the
 * context of the stream in argument 0 (after forwarding); without one it
 * logs "Invalid SID for message" and answers 0 with status 2. Messages 0
 * and 40 to 42 manage streams and the deferred close; 64 and above need no
 * stream. A row without a function, and every number past the last row
 * (MsgRowLimit), answers 0 with status 0.
 *
 * Most rows name the subsystem's function itself: Do and Answer call it
 * with operands read from the call (Context, Arg<I>, Text<I>, ...), Do
 * answering 0, Answer the function's result. Arguments are read through
 * MsgCall::Arg, which answers 0 for an argument the caller did not pass, so
 * no message reads past the caller's array.
 *
 * Each row also carries what the reference page says of it (MsgFacts): its
 * name and the arguments it reads, each at its index, worked out from the
 * operands the row names. The page's prose for each row is in
 * message_texts.h.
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
#include "base/base.h"

namespace {

struct MsgCall {
    StreamContext *ctx; /* a message that needs a stream: the resolved context */
    uint16_t message;
    FMVALUE count;
    const FMVALUE *args;
    uint32_t *status;

    FMVALUE Arg(FMVALUE i) const { return i < count && args ? args[i] : 0; }
};

typedef FMVALUE (*MsgOp)(MsgCall &call);

/* Operands: each reads one parameter of a subsystem function from a call
 * (with Context, GroupId, ItemBuffer and Value<V> of dispatch/operands.h). */
using namespace door;

/* Operands that read an argument name its index and kind, for the
 * reference page (MsgFacts). */
template <FMVALUE I>
struct Arg {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Number;
    static FMVALUE Get(const MsgCall &c) { return c.Arg(I); }
};
template <FMVALUE I>
struct U32 {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Number;
    static uint32_t Get(const MsgCall &c) { return FmU32(c.Arg(I)); }
};
template <FMVALUE I>
struct I32 {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Number;
    static int32_t Get(const MsgCall &c) { return (int32_t)FmU32(c.Arg(I)); }
};
template <FMVALUE I>
struct Low16 {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Low16;
    static uint16_t Get(const MsgCall &c) { return FmLow16(c.Arg(I)); }
};
/* Argument I as data: the number itself, or the address of bytes when
 * the count after it is not 0, or of a text (see MsgArgument::Data). */
template <FMVALUE I>
struct Data {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Data;
    static FMVALUE Get(const MsgCall &c) { return c.Arg(I); }
};
/* The count of argument I - 1's bytes: the low 16 bits of argument I
 * (Length: argument 2, the operand's length). */
template <FMVALUE I>
struct Count {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Length;
    static uint16_t Get(const MsgCall &c) { return FmLow16(c.Arg(I)); }
};
using Length = Count<2>;
/* Argument 2 whole, for append: a count past 16 bits must not write what
 * its low bits count. */
struct WholeLength {
    static constexpr FMVALUE index = 2;
    static constexpr MsgArgument kind = MsgArgument::Length;
    static FMVALUE Get(const MsgCall &c) { return c.Arg(2); }
};
/* Argument I as a text or a buffer; TextIfGiven is null when the caller
 * passed no argument I. */
template <FMVALUE I>
struct Text {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Text;
    static const char *Get(const MsgCall &c) { return FmPtr<const char>(c.Arg(I)); }
};
template <FMVALUE I>
struct TextIfGiven {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::TextIfGiven;
    static const char *Get(const MsgCall &c) { return c.count > I ? FmPtr<const char>(c.Arg(I)) : nullptr; }
};
template <FMVALUE I>
struct Buffer {
    static constexpr FMVALUE index = I;
    static constexpr MsgArgument kind = MsgArgument::Buffer;
    static char *Get(const MsgCall &c) { return FmPtr<char>(c.Arg(I)); }
};
/* Argument 1's low 16 bits not 0. */
struct Flag1 {
    static constexpr FMVALUE index = 1;
    static constexpr MsgArgument kind = MsgArgument::Number;
    static bool Get(const MsgCall &c) { return FmLow16(c.Arg(1)) != 0; }
};
/* A type id: the low 16 bits of argument 1 when it was passed, else the
 * context's typeId. */
struct TypeIdOrOwn {
    static constexpr FMVALUE index = 1;
    static constexpr MsgArgument kind = MsgArgument::TypeIdOrOwn;
    static uint16_t Get(const MsgCall &c) { return c.count > 1 ? FmLow16(c.Arg(1)) : c.ctx->typeId; }
};

/* Calls F with the operands; Do answers 0, Answer F's result. */
template <auto F, class... Operands>
FMVALUE Do(MsgCall &c)
{
    F(Operands::Get(c)...);
    return 0;
}

template <auto F, class... Operands>
FMVALUE Answer(MsgCall &c)
{
    static_assert(!std::is_void_v<decltype(F(Operands::Get(c)...))>);
    return (FMVALUE)F(Operands::Get(c)...);
}

void InvalidStream(MsgCall &c)
{
    ReportError("Invalid SID for message: %u", (unsigned)c.message);
    *c.status = MSG_NO_STREAM;
}

/* 0: without arguments, a new stream from the client; with them, forward
 * argument 0's own context (not the end of its chain) to argument 1. */
FMVALUE MsgOpenStream(MsgCall &c)
{
    if (c.count == 0) {
        uint32_t stream =
            FmU32(HostSendMessage(HOST_KIND_TOOLMSG, HOST_STREAM_COMPONENT, HOST_STREAM_NEW, c.status, 0));
        OpenContext(stream);
        return stream;
    }
    StreamContext *ctx = GetContext(FmU32(c.Arg(0)));
    if (!ctx) {
        InvalidStream(c);
        return 0;
    }
    ForwardStream(ctx, FmU32(c.Arg(1)));
    return c.Arg(1);
}

/* 40: the print-status box's window, low 16 bits. */
FMVALUE MsgPrintBox(MsgCall &)
{
    return FmLow16((FMVALUE)printBox);
}

/* 1: close argument 0's stream, or record a close while deferred: the
 * operand's stream, or argument 0's without an operand. */
FMVALUE MsgClose(MsgCall &c)
{
    CloseOrRecord(FmU32(c.Arg(0)), FmPtr<const void>(Data<1>::Get(c)), Length::Get(c));
    return 0;
}

/* 6: explain the last result, whatever it is, and answer it. */
FMVALUE MsgShowResult(MsgCall &c)
{
    ShowResultMessage(c.ctx->resultCode);
    return c.ctx->resultCode;
}

/* 68: the print request of argument 0 without a stream; without an
 * argument, the print dialog. */
FMVALUE MsgPrintWithoutStream(MsgCall &c)
{
    PrintWithoutStream(c.count > 0 ? FmU32(c.Arg(0)) : (uint32_t)PRINT_DIALOG);
    return 0;
}

/* 69: the id of the plain type with an extension; 0 for none. */
FMVALUE MsgFindTypeByExtension(MsgCall &c)
{
    const FileTypeEntry *record = FindTypeByExtension(FmPtr<const char>(c.Arg(0)));
    return record ? record->id : 0;
}

/* 70: the address of a type's extension text; 0 for none. */
FMVALUE MsgExtensionOfType(MsgCall &c)
{
    FileTypeEntry *record = FindTypeById(FmLow16(c.Arg(0)));
    return record ? FmAddr(record->extension) : 0;
}

enum : bool { NO_STREAM = false, STREAM = true };

/* Messages first to last. */
struct MsgRow {
    MsgFact fact;
    MsgOp op; /* null: nothing to do, answers 0 */
};

using Args = std::array<MsgArgument, MSG_FACT_ARGS>;

/* The arguments that the operands read, each at its index. */
template <class O>
constexpr void PutArg(Args &args)
{
    if constexpr (requires { O::index; })
        args[O::index] = O::kind;
}

template <class... Operands>
constexpr Args ArgsOf()
{
    Args args{};
    (PutArg<Operands>(args), ...);
    return args;
}

constexpr MsgFact Fact(uint16_t first, uint16_t last, const char *name, bool stream, Args args, MsgAnswer answer,
                       AnswerHolds holds = AnswerHolds::Number)
{
    MsgFact f{first, last, name, stream, {}, answer, holds};
    for (size_t i = 0; i < MSG_FACT_ARGS; i++)
        f.args[i] = args[i];
    return f;
}

/* Rows that name a function through Do or Answer; rows of a function of
 * this file, with the arguments it reads; numbers that do nothing. */
template <auto F, class... Operands>
constexpr MsgRow DoRow(uint16_t first, uint16_t last, bool stream, const char *name)
{
    return {Fact(first, last, name, stream, ArgsOf<Operands...>(), MsgAnswer::Zero), Do<F, Operands...>};
}

template <auto F, class... Operands>
constexpr MsgRow AnswerRow(uint16_t m, bool stream, const char *name, AnswerHolds holds = AnswerHolds::Number)
{
    return {Fact(m, m, name, stream, ArgsOf<Operands...>(), MsgAnswer::Result, holds), Answer<F, Operands...>};
}

constexpr MsgRow OwnRow(uint16_t m, bool stream, const char *name, Args args, MsgOp op,
                        AnswerHolds holds = AnswerHolds::Number)
{
    return {Fact(m, m, name, stream, args, MsgAnswer::Custom, holds), op};
}

/* An operation on the stream's file; a number travels as the operand
 * itself with length 0. */
template <FileOp F, class LengthOperand = Length>
constexpr MsgRow FileRow(uint16_t m, const char *name)
{
    return DoRow<F, Context, Data<1>, LengthOperand>(m, m, STREAM, name);
}

constexpr MsgRow NoRow(uint16_t first, uint16_t last)
{
    return {Fact(first, last, nullptr, STREAM, Args{}, MsgAnswer::Zero), nullptr};
}

using A = MsgArgument;

constexpr char FILE_OPERATION[] = "file operation";

constexpr MsgRow msgRows[] = {
    /* 0: a new stream, or forwarding. */
    OwnRow(0, NO_STREAM, "new stream or forward", {A::Number, A::Number}, MsgOpenStream),
    OwnRow(1, STREAM, "close context", {A::Unused, A::Data, A::Length}, MsgClose),
    NoRow(2, 2),
    /* 3: set an item: argument 1 the item, 2 the data, 3 its length. */
    DoRow<SetContextItem, Context, Arg<1>, Data<2>, Count<3>>(3, 3, STREAM, "set item"),
    /* 4: read an item into the context's item buffer. */
    AnswerRow<GetContextItem, Context, Arg<1>, ItemBuffer>(4, STREAM, "get item", AnswerHolds::TextForTextItem),
    /* 5: send an event to the stream's form. */
    DoRow<SendStreamEvent, Arg<1>, Context>(5, 5, STREAM, "send event"),
    OwnRow(6, STREAM, "show result", {}, MsgShowResult),
    /* 7, 8: a type (argument 1, else the context's) into or out of the
     * context's list. */
    DoRow<AddTypeToContext, Context, TypeIdOrOwn>(7, 7, STREAM, "add type to list"),
    DoRow<DeleteTypeFromContext, Context, TypeIdOrOwn>(8, 8, STREAM, "delete type from list"),
    /* 9, 10: the registry's types that the mask selects, added or removed. */
    DoRow<ApplyTypeMask, Context, Value<TYPES_ADD>>(9, 9, STREAM, "add selected types"),
    DoRow<ApplyTypeMask, Context, Value<TYPES_REMOVE>>(10, 10, STREAM, "remove selected types"),
    /* 11: register a group (argument 1's low 16 bits not 0) or a type. */
    DoRow<RegisterContextType, Context, Flag1>(11, 11, STREAM, "register type or group"),
    /* 12, 14, 15: unregister; add to and delete from the current group. */
    DoRow<UnregisterFileType, TypeIdOrOwn>(12, 12, STREAM, "unregister type"),
    NoRow(13, 13),
    DoRow<AddTypeToGroup, GroupId, TypeIdOrOwn>(14, 14, STREAM, "add type to group"),
    DoRow<DeleteTypeFromGroup, GroupId, TypeIdOrOwn>(15, 15, STREAM, "delete type from group"),
    /* 16: select the type of a text's extension; none: the context's own. */
    DoRow<SelectTypeByExtension, Context, Text<1>>(16, 16, STREAM, "select type by extension"),
    /* 17, 18: the Open and Save As dialogs; argument 1 is the title. */
    DoRow<DoFileDialog, Context, Text<1>, Value<OPEN_DIALOG>>(17, 17, STREAM, "Open dialog"),
    DoRow<DoFileDialog, Context, Text<1>, Value<SAVE_AS_DIALOG>>(18, 18, STREAM, "Save As dialog"),
    NoRow(19, 19),
    /* 20: argument 1 the kind, argument 2 the title. */
    DoRow<DoPrintDialog, Context, U32<1>, TextIfGiven<2>>(20, 20, STREAM, "print dialog or box"),
    /* 21 to 29, 39: the operation on the stream's file of the atom of the
     * same number (one line on the page). */
    FileRow<CreateFileOp>(21, FILE_OPERATION),
    FileRow<OpenFileOp>(22, FILE_OPERATION),
    FileRow<DeleteFileOp>(23, FILE_OPERATION),
    FileRow<RenameFileOp>(24, FILE_OPERATION),
    FileRow<NoFileOp>(25, FILE_OPERATION),
    FileRow<CloseFileOp>(26, FILE_OPERATION),
    FileRow<AppendFileOp, WholeLength>(27, FILE_OPERATION),
    FileRow<SeekFileOp>(28, FILE_OPERATION),
    FileRow<SeekFileEndOp>(29, FILE_OPERATION),
    NoRow(30, 37),
    /* 38: unregister every type of the context's list. */
    DoRow<UnregisterContextTypes, Context>(38, 38, STREAM, "unregister the list's types"),
    FileRow<FlushFileOp>(39, "flush"),
    OwnRow(40, NO_STREAM, "print-status box", {}, MsgPrintBox),
    /* 41: turn the deferred close on or off; 42: carry out the recorded
     * close and end the deferred close. */
    DoRow<SetDeferredClose, Arg<0>>(41, 41, NO_STREAM, "defer closes"),
    DoRow<EndDeferredClose>(42, 42, NO_STREAM, "end deferred close"),
    NoRow(43, 63),
    /* 64: the Open dialog into argument 1 (start directory, title,
     * typeMatch and typeMask in arguments 0, 2, 3 and 4). */
    AnswerRow<OpenFileToBuffer, Text<0>, Buffer<1>, Text<2>, U32<3>, I32<4>>(64, NO_STREAM, "Open dialog to a buffer",
                                                                                  AnswerHolds::Text),
    /* 65: the Save As dialog proposing argument 1, then the chosen file
     * created with argument 5 bytes; the path goes back into argument 1. */
    AnswerRow<SaveAndCreateFile, Text<0>, Buffer<1>, Text<2>, U32<3>, I32<4>, I32<5>>(
        65, NO_STREAM, "Save As dialog and create", AnswerHolds::Text),
    /* 66: register with flags, extension and description. */
    AnswerRow<RegisterFileType, U32<0>, Text<1>, Text<2>>(66, NO_STREAM, "register type"),
    /* 67: unregister by id: 1, or 0 when nothing has the id. */
    AnswerRow<UnregisterFileType, Low16<0>>(67, NO_STREAM, "unregister type"),
    OwnRow(68, NO_STREAM, "print without a stream", {A::Number}, MsgPrintWithoutStream),
    OwnRow(69, NO_STREAM, "type of an extension", {A::Text}, MsgFindTypeByExtension),
    OwnRow(70, NO_STREAM, "extension of a type", {A::Low16}, MsgExtensionOfType, AnswerHolds::Text),
    /* 71: the Save As dialog on the path in argument 0, titled by argument 1. */
    AnswerRow<SaveFileOnPath, Buffer<0>, Text<1>>(71, NO_STREAM, "Save As dialog on a path", AnswerHolds::Text),
};

/* One past the last row's last number. */
constexpr size_t MSG_LIMIT = [] {
    size_t limit = 0;
    for (const MsgRow &row : msgRows)
        limit = row.fact.last + 1u > limit ? row.fact.last + 1u : limit;
    return limit;
}();

struct MsgEntry {
    bool stream;
    MsgOp op;
};

/* Every number below MSG_LIMIT has exactly one row. */
constexpr bool EveryMessageHasOneRow()
{
    std::array<int, MSG_LIMIT> rows{};
    for (const MsgRow &row : msgRows) {
        if (row.fact.first > row.fact.last || row.fact.last >= MSG_LIMIT)
            return false;
        for (size_t m = row.fact.first; m <= row.fact.last; m++)
            rows[m]++;
    }
    for (int n : rows)
        if (n != 1)
            return false;
    return true;
}
static_assert(EveryMessageHasOneRow(), "msgRows: a message number has no row or two");

/* The rows, indexed by message number. */
constexpr std::array<MsgEntry, MSG_LIMIT> msgTable = [] {
    std::array<MsgEntry, MSG_LIMIT> table{};
    for (const MsgRow &row : msgRows)
        for (size_t m = row.fact.first; m <= row.fact.last; m++)
            table[m] = {row.fact.stream, row.op};
    return table;
}();

/* The page's lines: the facts of the rows, where the next row of the same
 * name goes on the same line (the file operations 21 to 29). */
/* Names are compared by their text: the addresses of two texts are not a
 * constant expression to every compiler. */
constexpr bool SameName(const char *a, const char *b)
{
    if (!a || !b)
        return !a && !b;
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

constexpr bool JoinsLine(const MsgFact &line, const MsgFact &next)
{
    return SameName(line.name, FILE_OPERATION) && SameName(next.name, FILE_OPERATION) && line.last + 1 == next.first;
}

constexpr size_t MSG_LINE_COUNT = [] {
    size_t n = 1;
    for (size_t i = 1; i < std::size(msgRows); i++)
        n += !JoinsLine(msgRows[i - 1].fact, msgRows[i].fact);
    return n;
}();

constexpr std::array<MsgFact, MSG_LINE_COUNT> msgFacts = [] {
    std::array<MsgFact, MSG_LINE_COUNT> facts{};
    size_t n = 0;
    facts[0] = msgRows[0].fact;
    for (size_t i = 1; i < std::size(msgRows); i++) {
        if (JoinsLine(facts[n], msgRows[i].fact))
            facts[n].last = msgRows[i].fact.last;
        else
            facts[++n] = msgRows[i].fact;
    }
    return facts;
}();

} // namespace

const MsgFact *MsgFacts(size_t *count)
{
    *count = msgFacts.size();
    return msgFacts.data();
}

uint16_t MsgRowLimit(void)
{
    return (uint16_t)MSG_LIMIT;
}

FMVALUE ToolMsgHandler(FMVALUE message, uint32_t *status, FMVALUE count, void *args)
{
    *status = MSG_DONE;
    MsgCall call{nullptr, FmLow16(message), count, static_cast<const FMVALUE *>(args), status};
    if (call.message >= MSG_LIMIT)
        return 0;
    const MsgEntry &entry = msgTable[call.message];

    if (entry.stream) {
        if (count == 0) {
            InvalidStream(call);
            return 0;
        }
        StreamContext *ctx = GetForwardedContext(FmU32(call.Arg(0)));
        if (!ctx) {
            InvalidStream(call);
            return 0;
        }
        call.ctx = ctx;
    }
    return entry.op ? entry.op(call) : 0;
}
