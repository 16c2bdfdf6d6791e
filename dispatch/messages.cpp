/*
 * messages.cpp: ToolMsgHandler, the door for tool messages to component 8.
 *
 * One table, msgRows, names for each message number whether it needs a
 * stream and what it does. A message that needs a stream works on the
 * context of the stream in argument 0 (after forwarding); without one it
 * logs "Invalid SID for message" and answers 0 with status 2. Messages 0
 * and 40 to 42 manage streams and the deferred close; 64 and above need no
 * stream. A row without a function, and every number above 71, answers 0
 * with status 0.
 *
 * Most rows name the subsystem's function itself: Do and Answer call it
 * with operands read from the call (Context, Arg<I>, Text<I>, ...), Do
 * answering 0, Answer the function's result. Arguments are read through
 * MsgCall::Arg, which answers 0 for an argument the caller did not pass, so
 * no message reads past the caller's array.
 */
#include "dispatch/dispatch.h"
#include "dispatch/operands.h"

#include <array>
#include <type_traits>

#include "dialogs/dialogs.h"
#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "shell/shell.h"

namespace {

struct MsgCall {
    StreamContext *ctx; /* a message that needs a stream: the resolved context */
    uint16_t message;
    FMVALUE count;
    const FMVALUE *args;
    uint32_t *status;

    FMVALUE Arg(FMVALUE i) const { return i < count && args ? args[i] : 0; }
    /* Messages 1 to 39: argument 1 and the low 16 bits of argument 2. */
    FMVALUE Operand() const { return Arg(1); }
    uint16_t OperandLength() const { return FmLow16(Arg(2)); }
};

typedef FMVALUE (*MsgOp)(MsgCall &call);

/* Operands: each reads one parameter of a subsystem function from a call
 * (with Context, GroupId, ItemBuffer and Value<V> of dispatch/operands.h). */
using namespace door;

struct Message {
    static FMVALUE Get(const MsgCall &c) { return c.message; }
};
template <FMVALUE I>
struct Arg {
    static FMVALUE Get(const MsgCall &c) { return c.Arg(I); }
};
template <FMVALUE I>
struct U32 {
    static uint32_t Get(const MsgCall &c) { return FmU32(c.Arg(I)); }
};
template <FMVALUE I>
struct I32 {
    static int32_t Get(const MsgCall &c) { return (int32_t)FmU32(c.Arg(I)); }
};
template <FMVALUE I>
struct Low16 {
    static uint16_t Get(const MsgCall &c) { return FmLow16(c.Arg(I)); }
};
/* The operand's length: the low 16 bits of argument 2. */
struct Length {
    static uint16_t Get(const MsgCall &c) { return c.OperandLength(); }
};
/* Argument I as a text or a buffer; TextIfGiven is null when the caller
 * passed no argument I. */
template <FMVALUE I>
struct Text {
    static const char *Get(const MsgCall &c) { return FmPtr<const char>(c.Arg(I)); }
};
template <FMVALUE I>
struct TextIfGiven {
    static const char *Get(const MsgCall &c) { return c.count > I ? FmPtr<const char>(c.Arg(I)) : nullptr; }
};
template <FMVALUE I>
struct Buffer {
    static char *Get(const MsgCall &c) { return FmPtr<char>(c.Arg(I)); }
};
/* Argument 1's low 16 bits not 0. */
struct Flag1 {
    static bool Get(const MsgCall &c) { return FmLow16(c.Arg(1)) != 0; }
};
/* A type id: the low 16 bits of argument 1 when it was passed, else the
 * context's typeId. */
struct TypeIdOrOwn {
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
    *c.status = 2;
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
    uint32_t forward = FmU32(c.Arg(1));
    ctx->forwardStream = forward;
    if (forward != 0)
        GetOrOpenContext(forward);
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
    CloseOrRecord(FmU32(c.Arg(0)), FmPtr<const void>(c.Operand()), c.OperandLength());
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
    uint16_t first, last;
    bool stream; /* needs argument 0's context */
    MsgOp op;    /* null: nothing to do, answers 0 */
};

constexpr MsgRow msgRows[] = {
    /* 0: a new stream, or forwarding. */
    {0, 0, NO_STREAM, MsgOpenStream},
    {1, 1, STREAM, MsgClose},
    {2, 2, STREAM, nullptr},
    /* 3: set an item: argument 1 the item, 2 the data, 3 its length. */
    {3, 3, STREAM, Do<SetContextItem, Context, Arg<1>, Arg<2>, Low16<3>>},
    /* 4: read an item into the context's item buffer. */
    {4, 4, STREAM, Answer<GetContextItem, Context, Arg<1>, ItemBuffer>},
    /* 5: send an event to the stream's form. */
    {5, 5, STREAM, Do<SendStreamEvent, Arg<1>, Context>},
    {6, 6, STREAM, MsgShowResult},
    /* 7, 8: a type (argument 1, else the context's) into or out of the
     * context's list. */
    {7, 7, STREAM, Do<AddTypeToContext, Context, TypeIdOrOwn>},
    {8, 8, STREAM, Do<DeleteTypeFromContext, Context, TypeIdOrOwn>},
    /* 9, 10: the registry's types that the mask selects, added or removed. */
    {9, 9, STREAM, Do<ApplyTypeMask, Context, Value<0>>},
    {10, 10, STREAM, Do<ApplyTypeMask, Context, Value<1>>},
    /* 11: register a group (argument 1's low 16 bits not 0) or a type. */
    {11, 11, STREAM, Do<RegisterContextType, Context, Flag1>},
    /* 12, 14, 15: unregister; add to and delete from the current group. */
    {12, 12, STREAM, Do<UnregisterFileType, TypeIdOrOwn>},
    {13, 13, STREAM, nullptr},
    {14, 14, STREAM, Do<AddTypeToGroup, GroupId, TypeIdOrOwn>},
    {15, 15, STREAM, Do<DeleteTypeFromGroup, GroupId, TypeIdOrOwn>},
    /* 16: select the type of a text's extension; none: the context's own. */
    {16, 16, STREAM, Do<SelectTypeByExtension, Context, Text<1>>},
    /* 17, 18: the Open and Save As dialogs; argument 1 is the title. */
    {17, 17, STREAM, Do<DoFileDialog, Context, Text<1>, Value<0>>},
    {18, 18, STREAM, Do<DoFileDialog, Context, Text<1>, Value<1>>},
    {19, 19, STREAM, nullptr},
    /* 20: argument 1 the kind, argument 2 the title. */
    {20, 20, STREAM, Do<DoPrintDialog, Context, U32<1>, TextIfGiven<2>>},
    /* 21 to 29, 39: an operation on the stream's file; a number travels
     * as the operand itself with length 0. */
    {21, 29, STREAM, Do<FileOperation, Context, Message, Arg<1>, Length>},
    {30, 37, STREAM, nullptr},
    /* 38: unregister every type of the context's list. */
    {38, 38, STREAM, Do<UnregisterContextTypes, Context>},
    {39, 39, STREAM, Do<FileOperation, Context, Message, Arg<1>, Length>},
    {40, 40, NO_STREAM, MsgPrintBox},
    /* 41: turn the deferred close on or off; 42: carry out the recorded
     * close and end the deferred close. */
    {41, 41, NO_STREAM, Do<SetDeferredClose, Arg<0>>},
    {42, 42, NO_STREAM, Do<EndDeferredClose>},
    {43, 63, STREAM, nullptr},
    /* 64: the Open dialog into argument 1 (start directory, title,
     * typeMatch and typeMask in arguments 0, 2, 3 and 4). */
    {64, 64, NO_STREAM, Answer<OpenFileToBuffer, Text<0>, Buffer<1>, Text<2>, U32<3>, I32<4>>},
    /* 65: the Save As dialog proposing argument 1, then the chosen file
     * created with argument 5 bytes; the path goes back into argument 1. */
    {65, 65, NO_STREAM, Answer<SaveAndCreateFile, Text<0>, Buffer<1>, Text<2>, U32<3>, I32<4>, I32<5>>},
    /* 66: register with flags, extension and description. */
    {66, 66, NO_STREAM, Answer<RegisterFileType, U32<0>, Text<1>, Text<2>>},
    /* 67: unregister by id: 1, or 0 when nothing has the id. */
    {67, 67, NO_STREAM, Answer<UnregisterFileType, Low16<0>>},
    {68, 68, NO_STREAM, MsgPrintWithoutStream},
    {69, 69, NO_STREAM, MsgFindTypeByExtension},
    {70, 70, NO_STREAM, MsgExtensionOfType},
    /* 71: the Save As dialog on the path in argument 0, titled by argument 1. */
    {71, 71, NO_STREAM, Answer<SaveFileOnPath, Buffer<0>, Text<1>>},
};

constexpr size_t MSG_LIMIT = 72; /* messages 0 to 71 */

struct MsgEntry {
    bool stream;
    MsgOp op;
};

/* Every number below MSG_LIMIT has exactly one row. */
constexpr bool EveryMessageHasOneRow()
{
    std::array<int, MSG_LIMIT> rows{};
    for (const MsgRow &row : msgRows) {
        if (row.first > row.last || row.last >= MSG_LIMIT)
            return false;
        for (size_t m = row.first; m <= row.last; m++)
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
        for (size_t m = row.first; m <= row.last; m++)
            table[m] = {row.stream, row.op};
    return table;
}();

} // namespace

FMVALUE ToolMsgHandler(FMVALUE message, uint32_t *status, FMVALUE count, void *args)
{
    *status = 0;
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
