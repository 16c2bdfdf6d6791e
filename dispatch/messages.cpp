/*
 * messages.cpp: ToolMsgHandler, the door for tool messages to component 8.
 *
 * Messages 0 and 40 to 42 manage streams and the deferred close; 1 to 63
 * work on the context of the stream in argument 0 (after forwarding); 64 and
 * above need no stream. Every number without a row answers 0 with status 0.
 *
 * Arguments are read through MsgCall::Arg, which answers 0 for an argument
 * the caller did not pass, so no message reads past the caller's array.
 */
#include "dispatch/dispatch.h"

#include <array>

#include "dialogs/dialogs.h"
#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "shell/shell.h"

namespace {

struct MsgCall {
    StreamContext *ctx; /* messages 1 to 63: the resolved context */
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
        uint32_t stream = FmU32(HostSendMessage(HOST_KIND_TOOLMSG, 32, 6, c.status, 0));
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

/* 41: turn the deferred close on or off. */
FMVALUE MsgDeferClose(MsgCall &c)
{
    deferredCloseMode = c.Arg(0);
    return 0;
}

/* 42: carry out the recorded close and end the deferred close. */
FMVALUE MsgEndDeferredClose(MsgCall &)
{
    if (deferredCloseStream != 0)
        CloseContext(deferredCloseStream);
    deferredCloseMode = 0;
    return 0;
}

/* 1: close argument 0's stream, or record a close while deferred. */
FMVALUE MsgClose(MsgCall &c)
{
    uint32_t stream = FmU32(c.Arg(0));
    if (deferredCloseMode != 0) {
        uint16_t len = c.OperandLength();
        deferredCloseStream = len != 0 ? DecodeAtomInt(FmPtr<const void>(c.Operand()), 0, len) : stream;
    } else {
        CloseContext(stream);
    }
    return 0;
}

/* 3: set an item: argument 1 the item, 2 the data, 3 its length. */
FMVALUE MsgSetItem(MsgCall &c)
{
    SetContextItem(c.ctx, c.Arg(1), c.Arg(2), FmLow16(c.Arg(3)));
    return 0;
}

/* 4: read an item. */
FMVALUE MsgGetItem(MsgCall &c)
{
    return GetContextItem(c.ctx, c.Operand(), c.ctx->itemBuffer);
}

/* 5: send an event to the stream's form. */
FMVALUE MsgSendEvent(MsgCall &c)
{
    SendStreamEvent(c.Operand(), c.ctx);
    return 0;
}

/* 6: explain the last result, whatever it is, and answer it. */
FMVALUE MsgShowResult(MsgCall &c)
{
    ShowResultMessage(c.ctx->resultCode);
    return c.ctx->resultCode;
}

/* id or X: the low 16 bits of argument 1 when it was passed, else the
 * context's field. */
uint16_t IdOr(const MsgCall &c, uint16_t field)
{
    return c.count > 1 ? FmLow16(c.Arg(1)) : field;
}

/* 7, 8: a type into or out of the context's list. */
FMVALUE MsgAddType(MsgCall &c)
{
    AddTypeToContext(c.ctx, IdOr(c, c.ctx->typeId));
    return 0;
}

FMVALUE MsgDeleteType(MsgCall &c)
{
    DeleteTypeFromContext(c.ctx, IdOr(c, c.ctx->typeId));
    return 0;
}

/* 9, 10: the registry's types that the mask selects, added or removed. */
FMVALUE MsgAddMaskedTypes(MsgCall &c)
{
    ApplyTypeMask(c.ctx, 0);
    return 0;
}

FMVALUE MsgRemoveMaskedTypes(MsgCall &c)
{
    ApplyTypeMask(c.ctx, 1);
    return 0;
}

/* 11: register a group (argument 1's low 16 bits not 0) or a type. */
FMVALUE MsgRegisterType(MsgCall &c)
{
    RegisterContextType(c.ctx, FmLow16(c.Arg(1)) != 0);
    return 0;
}

/* 12, 14, 15: unregister; add to and delete from the current group. */
FMVALUE MsgUnregisterType(MsgCall &c)
{
    UnregisterFileType(IdOr(c, c.ctx->typeId));
    return 0;
}

FMVALUE MsgAddToGroup(MsgCall &c)
{
    AddTypeToGroup(c.ctx->groupId, IdOr(c, c.ctx->typeId));
    return 0;
}

FMVALUE MsgDeleteFromGroup(MsgCall &c)
{
    DeleteTypeFromGroup(c.ctx->groupId, IdOr(c, c.ctx->typeId));
    return 0;
}

/* 16: select the type of a text's extension; none: the context's own. */
FMVALUE MsgSelectTypeByExtension(MsgCall &c)
{
    SelectTypeByExtension(c.ctx, FmPtr<const char>(c.Operand()));
    return 0;
}

/* 21 to 29, 39: an operation on the stream's file; a number travels as
 * the operand itself with length 0. */
FMVALUE MsgFileOperation(MsgCall &c)
{
    FileOperation(c.ctx, c.message, c.Operand(), c.OperandLength());
    return 0;
}

/* 17, 18: the Open and Save As dialogs; argument 1 is the title. */
FMVALUE MsgOpenDialog(MsgCall &c)
{
    DoFileDialog(c.ctx, FmPtr<const char>(c.Operand()), 0);
    return 0;
}

FMVALUE MsgSaveDialog(MsgCall &c)
{
    DoFileDialog(c.ctx, FmPtr<const char>(c.Operand()), 1);
    return 0;
}

/* 20: argument 1 the kind, argument 2 the title. */
FMVALUE MsgPrintDialog(MsgCall &c)
{
    DoPrintDialog(c.ctx, FmU32(c.Operand()), c.count > 2 ? FmPtr<const char>(c.Arg(2)) : nullptr);
    return 0;
}

/* 38: unregister every type of the context's list. */
FMVALUE MsgUnregisterContextTypes(MsgCall &c)
{
    UnregisterContextTypes(c.ctx);
    return 0;
}

/* 64: the Open dialog into argument 1 (start directory, title, typeMatch
 * and typeMask in arguments 0, 2, 3 and 4). */
FMVALUE MsgOpenToBuffer(MsgCall &c)
{
    return OpenFileToBuffer(FmPtr<const char>(c.Arg(0)), FmPtr<char>(c.Arg(1)), FmPtr<const char>(c.Arg(2)),
                            FmU32(c.Arg(3)), (int32_t)FmU32(c.Arg(4)));
}

/* 65: the Save As dialog proposing argument 1, then the chosen file
 * created with argument 5 bytes; the path goes back into argument 1. */
FMVALUE MsgSaveAndCreate(MsgCall &c)
{
    return SaveAndCreateFile(FmPtr<const char>(c.Arg(0)), FmPtr<char>(c.Arg(1)), FmPtr<const char>(c.Arg(2)),
                             FmU32(c.Arg(3)), (int32_t)FmU32(c.Arg(4)), (int32_t)FmU32(c.Arg(5)));
}

/* 68: the print request of argument 0 without a stream. */
FMVALUE MsgPrintWithoutStream(MsgCall &c)
{
    PrintWithoutStream(c.count > 0 ? FmU32(c.Arg(0)) : (uint32_t)PRINT_DIALOG);
    return 0;
}

/* 71: the Save As dialog on the path in argument 0, titled by argument 1. */
FMVALUE MsgSaveOnPath(MsgCall &c)
{
    return SaveFileOnPath(FmPtr<char>(c.Arg(0)), FmPtr<const char>(c.Arg(1)));
}

/* 66: register with flags, extension and description from the arguments. */
FMVALUE MsgRegisterFileType(MsgCall &c)
{
    return RegisterFileType(FmU32(c.Arg(0)), FmPtr<const char>(c.Arg(1)), FmPtr<const char>(c.Arg(2)));
}

/* 67: unregister by id: 1, or 0 when nothing has the id. */
FMVALUE MsgUnregisterFileType(MsgCall &c)
{
    return UnregisterFileType(FmLow16(c.Arg(0)));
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

FMVALUE MsgNothing(MsgCall &)
{
    return 0;
}

struct MsgRow {
    uint16_t message;
    MsgOp op;
};

/* Stream management: no context is looked up for these. */
constexpr MsgRow managementRows[] = {
    {0, MsgOpenStream},
    {40, MsgPrintBox},
    {41, MsgDeferClose},
    {42, MsgEndDeferredClose},
};

/* Messages 1 to 63 (on a stream) and 64 to 71 (no stream). */
constexpr MsgRow msgRows[] = {
    {1, MsgClose},
    {3, MsgSetItem},
    {4, MsgGetItem},
    {5, MsgSendEvent},
    {6, MsgShowResult},
    {7, MsgAddType},
    {8, MsgDeleteType},
    {9, MsgAddMaskedTypes},
    {10, MsgRemoveMaskedTypes},
    {11, MsgRegisterType},
    {12, MsgUnregisterType},
    {14, MsgAddToGroup},
    {15, MsgDeleteFromGroup},
    {16, MsgSelectTypeByExtension},
    {17, MsgOpenDialog},
    {18, MsgSaveDialog},
    {20, MsgPrintDialog},
    {21, MsgFileOperation},
    {22, MsgFileOperation},
    {23, MsgFileOperation},
    {24, MsgFileOperation},
    {25, MsgFileOperation},
    {26, MsgFileOperation},
    {27, MsgFileOperation},
    {28, MsgFileOperation},
    {29, MsgFileOperation},
    {31, MsgNothing},
    {38, MsgUnregisterContextTypes},
    {39, MsgFileOperation},
    {64, MsgOpenToBuffer},
    {65, MsgSaveAndCreate},
    {66, MsgRegisterFileType},
    {67, MsgUnregisterFileType},
    {68, MsgPrintWithoutStream},
    {69, MsgFindTypeByExtension},
    {70, MsgExtensionOfType},
    {71, MsgSaveOnPath},
};

constexpr size_t MSG_LIMIT = 72; /* messages 0 to 71 */

/* The rows, indexed by message number. */
template <size_t N>
constexpr std::array<MsgOp, MSG_LIMIT> MakeMsgTable(const MsgRow (&rows)[N])
{
    std::array<MsgOp, MSG_LIMIT> table{};
    for (const MsgRow &row : rows)
        table[row.message] = row.op;
    return table;
}

constexpr std::array<MsgOp, MSG_LIMIT> managementTable = MakeMsgTable(managementRows);
constexpr std::array<MsgOp, MSG_LIMIT> msgTable = MakeMsgTable(msgRows);

} // namespace

FMVALUE ToolMsgHandler(FMVALUE message, uint32_t *status, FMVALUE count, void *args)
{
    *status = 0;
    MsgCall call{nullptr, FmLow16(message), count, static_cast<const FMVALUE *>(args), status};
    uint16_t m = call.message;

    if (m < MSG_LIMIT && managementTable[m])
        return managementTable[m](call);

    if (m >= 1 && m <= 63) {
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

    MsgOp op = m < MSG_LIMIT ? msgTable[m] : nullptr;
    return op ? op(call) : 0;
}
