/*
 * messages.cpp: the stand-in's message routing: the handlers that tools
 * register, HostSendMessage and HostPostMessage, the client's own components
 * and the form of protocol 8, and the entries by which a test or fmclient
 * drives the tool as the client would (atoms, tool messages, notifications).
 *
 * Routing of a message (kind, target):
 *  - kind 1 to a target that has a registered (1, target) handler goes to
 *    that handler, which writes the caller's status slot itself;
 *  - anything else goes to one of the stand-in's own components (kind 11:
 *    the form of protocol 8), which records it, writes 0 into the status slot
 *    and answers: component 32 message 6 with a new stream id (1000 up), the
 *    form of protocol 8 with the event answer, everything else with 0.
 * A sent message that reaches an own component writes a "send:" line; one
 * that reaches a handler writes nothing (the handler's effects speak). The
 * contents of a file read whole (kind 1, component 4, message 1 with the
 * five arguments stream, data, count, 14, 0) appear there as a quoted text of their first 4,096
 * bytes, followed by "..." when there are more.
 */
#include "client/hostsvc/internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace {

struct HandlerEntry {
    int kind;
    int id;
    HostHandlerProc proc;
};

struct PostedMessage {
    int kind;
    int target;
    int message;
};

enum : uint32_t { FIRST_STREAM_ID = 1000 };
constexpr size_t CONTENTS_SHOWN = 4096;

/* One entry per (kind, id): registering again replaces the procedure. */
std::vector<HandlerEntry> handlers;
/* Posted messages, oldest first. */
std::deque<PostedMessage> postQueue;
/* A deque keeps the addresses handed out by StandIn_Record valid while
 * more records arrive. */
std::deque<StandInRecord> records;
uint32_t nextStreamId = FIRST_STREAM_ID;
FMVALUE eventAnswer;
/* 0: off; else the registration that is refused, counted down. */
int failRegistration;

HandlerEntry *FindEntry(int kind, int id)
{
    for (HandlerEntry &entry : handlers)
        if (entry.kind == kind && entry.id == id)
            return &entry;
    return nullptr;
}

/* The argument that the host knows to be a text: the path of an event. */
const char *TextArgument(int kind, int argc, const FMVALUE *args)
{
    if (kind == HOST_KIND_EVENT && argc > 2)
        return FmPtr<const char>(args[2]);
    return nullptr;
}

/* The file contents message, with its five arguments: the stream, the
 * data, its count, 14 and 0. */
bool IsFileContents(int kind, int target, int message, int argc)
{
    return kind == HOST_KIND_TOOLMSG && target == HOST_FILE_COMPONENT && message == HOST_FILE_CONTENTS &&
           argc == HOST_FILE_CONTENTS_ARGS;
}

void WriteSendLine(int kind, int target, int message, int argc, const FMVALUE *args)
{
    bool contents = IsFileContents(kind, target, message, argc);
    std::string line = "send: kind " + std::to_string(kind) + " target " + std::to_string(target) +
                       " msg " + std::to_string(message) + " args";
    const char *text = TextArgument(kind, argc, args);
    for (int i = 0; i < argc; i++) {
        line += ' ';
        if (i == 2 && text) {
            AppendQuoted(line, text);
        } else if (i == 1 && contents) {
            AppendQuotedBytes(line, FmPtr<const char>(args[1]), FmU32(args[2]), CONTENTS_SHOWN);
        } else {
            line += std::to_string(FmU32(args[i]));
        }
    }
    TranscriptLine(line);
}

/* An own component or the form receives a message: record it and answer. */
FMVALUE ReceiveOwn(int kind, int target, int message, uint32_t *status, int argc, const FMVALUE *args)
{
    StandInRecord record{};
    record.kind = kind;
    record.target = target;
    record.message = message;
    record.argc = argc;
    for (int i = 0; i < argc && i < (int)std::size(record.args); i++)
        record.args[i] = args[i];
    if (const char *text = TextArgument(kind, argc, args))
        FmCopyText(record.text, text);
    if (IsFileContents(kind, target, message, argc) && args[1]) {
        size_t n = std::min<size_t>(FmU32(args[2]), sizeof record.text - 1);
        memcpy(record.text, FmPtr<const char>(args[1]), n);
        record.text[n] = '\0';
    }
    records.push_back(record);

    if (status)
        *status = 0;
    if (kind == HOST_KIND_TOOLMSG && target == HOST_STREAM_COMPONENT && message == HOST_STREAM_NEW)
        return nextStreamId++;
    if (kind == HOST_KIND_EVENT && target == HOST_ATOM_PROTOCOL)
        return eventAnswer;
    return 0;
}

/* Calls the handler registered for (kind, id); answers 0 with status 0 when
 * there is none. A null status gets a slot of its own. */
FMVALUE CallHandler(int kind, int id, FMVALUE code, uint32_t *status, FMVALUE count, void *args)
{
    uint32_t scratch = 0;
    if (!status)
        status = &scratch;
    HostHandlerProc proc = StandIn_FindHandler(kind, id);
    if (!proc) {
        *status = 0;
        return 0;
    }
    return proc(code, status, count, args);
}

} // namespace

int FMCDECL HostRegisterHandler(int kind, int id, HostHandlerProc proc, const char *name, int reserved)
{
    (void)name;
    (void)reserved;
    if (failRegistration > 0 && --failRegistration == 0)
        return 0;
    if (!proc)
        return 0;
    if (HandlerEntry *entry = FindEntry(kind, id))
        entry->proc = proc;
    else
        handlers.push_back({kind, id, proc});
    return 1;
}

/* Only the procedure that is registered is removed: a stale unregistration
 * leaves a newer handler in place. */
void FMCDECL HostUnregisterHandler(int kind, int id, HostHandlerProc proc)
{
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->kind == kind && it->id == id) {
            if (it->proc == proc)
                handlers.erase(it);
            return;
        }
    }
}

FMVALUE FMCDECL HostSendMessage(int kind, int target, int message, uint32_t *status, int argc, ...)
{
    if (argc < 0)
        argc = 0;
    std::array<FMVALUE, 16> few;
    std::vector<FMVALUE> many;
    FMVALUE *args = few.data();
    if (argc > (int)few.size()) {
        many.resize((size_t)argc);
        args = many.data();
    }
    va_list list;
    va_start(list, argc);
    for (int i = 0; i < argc; i++)
        args[i] = va_arg(list, FMVALUE);
    va_end(list);

    if (kind == HOST_KIND_TOOLMSG && StandIn_FindHandler(kind, target))
        return CallHandler(kind, target, (FMVALUE)message, status, (FMVALUE)argc, args);
    WriteSendLine(kind, target, message, argc, args);
    return ReceiveOwn(kind, target, message, status, argc, args);
}

void FMCDECL HostPostMessage(int kind, int target, int message, int argc)
{
    (void)argc;
    TranscriptLine("post: kind " + std::to_string(kind) + " target " + std::to_string(target) + " msg " +
                   std::to_string(message));
    postQueue.push_back({kind, target, message});
}

int STANDINAPI StandIn_Pump(void)
{
    int delivered = 0;
    while (!postQueue.empty()) {
        PostedMessage posted = postQueue.front();
        postQueue.pop_front();
        uint32_t status = 0;
        if (posted.kind == HOST_KIND_TOOLMSG && StandIn_FindHandler(posted.kind, posted.target))
            CallHandler(posted.kind, posted.target, (FMVALUE)posted.message, &status, 0, nullptr);
        else
            ReceiveOwn(posted.kind, posted.target, posted.message, &status, 0, nullptr);
        delivered++;
    }
    return delivered;
}

HostHandlerProc STANDINAPI StandIn_FindHandler(int kind, int id)
{
    HandlerEntry *entry = FindEntry(kind, id);
    return entry ? entry->proc : nullptr;
}

void STANDINAPI StandIn_FailRegistration(int nth)
{
    failRegistration = nth > 0 ? nth : 0;
}

FMVALUE STANDINAPI StandIn_RunAtom(FMVALUE atom, uint32_t stream, const void *data, uint32_t dataLength,
                                   FMVALUE defaultResult, uint32_t *status)
{
    AtomRecord record{};
    record.data = (const uint8_t *)data;
    record.dataLength = dataLength;
    record.stream = stream;
    record.defaultResult = defaultResult;
    return CallHandler(HOST_KIND_ATOM, HOST_ATOM_PROTOCOL, atom, status, 0, &record);
}

FMVALUE STANDINAPI StandIn_SendToolMessage(FMVALUE message, const FMVALUE *args, FMVALUE count,
                                           uint32_t *status)
{
    return CallHandler(HOST_KIND_TOOLMSG, HOST_TOOL_COMPONENT, message, status, count, (void *)args);
}

FMVALUE STANDINAPI StandIn_Notify(FMVALUE code, uint32_t stream, uint32_t *status)
{
    NotifyRecord record{};
    record.stream = stream;
    return CallHandler(HOST_KIND_TOOLMSG, HOST_NOTIFY_ID, code, status, 2, &record);
}

void STANDINAPI StandIn_SetEventAnswer(FMVALUE answer)
{
    eventAnswer = answer;
}

int STANDINAPI StandIn_RecordCount(void)
{
    return (int)records.size();
}

const StandInRecord *STANDINAPI StandIn_Record(int index)
{
    if (index < 0 || index >= (int)records.size())
        return nullptr;
    return &records[(size_t)index];
}

void STANDINAPI StandIn_ClearRecords(void)
{
    records.clear();
}

void ResetMessages(void)
{
    handlers.clear();
    postQueue.clear();
    records.clear();
    nextStreamId = FIRST_STREAM_ID;
    eventAnswer = 0;
    failRegistration = 0;
}
