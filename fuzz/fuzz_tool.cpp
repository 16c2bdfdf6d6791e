/*
 * fuzz_tool.cpp: the libFuzzer target. Each input (format in input.h) is
 * played against one tool instance as the client would play it: startup,
 * the atoms, messages, notifications and answers of the input, then every
 * file the contexts left open is closed, every stream ended, the tool shut
 * down, and the stand-in's heap checked. A block still live at that point
 * is a finding: the target prints the tags and aborts.
 *
 * The tool's files live in a scratch folder that drive C maps to; it is
 * emptied before every input. With FM_FUZZ_TRACE set in the environment
 * the transcript goes to standard error (to look at one input).
 *
 * Atom and message numbers are drawn over the whole 16-bit range and with
 * high bits set, so rows added to the tables are fuzzed as soon as they
 * exist; the seeds (scripts/fuzz --seeds) include each atom's example on
 * the reference page, which every atom that reads an operand must have. Message arguments are numbers or addresses as the client passes
 * them: where the client's contract says an argument is the address of a
 * text or of a 260-byte buffer (tests/support/client_contract.h), a number drawn for it becomes
 * null or a text, since no client hands the tool a number there.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "client/standin.h"
#include "context/stream.h"
#include "context/table.h"
#include "filetypes/filetypes.h"
#include "fuzz/input.h"
#include "tests/support/client_contract.h"
#include "module/module.h"

namespace {

using namespace fuzzin;

/* Reads the input; every read past the end answers 0. */
struct Reader {
    const uint8_t *p;
    const uint8_t *end;

    bool Empty() const { return p >= end; }
    uint8_t U8() { return p < end ? *p++ : 0; }
    uint16_t U16()
    {
        uint16_t lo = U8();
        return (uint16_t)(lo | U8() << 8);
    }
    uint32_t U32()
    {
        uint32_t lo = U16();
        return lo | (uint32_t)U16() << 16;
    }
    uint32_t Len()
    {
        uint32_t n = U8();
        return n == LEN_LONG ? U16() : n;
    }
    std::string Bytes(uint32_t n)
    {
        size_t left = (size_t)(end - p);
        if (n > left)
            n = (uint32_t)left;
        std::string s((const char *)p, n);
        p += n;
        return s;
    }
    uint32_t Stream()
    {
        uint8_t s = U8() & 0x0F;
        return s == STREAM_RAW ? U32() : kStreams[s];
    }
};

struct Arg {
    uint8_t kind;
    uint32_t number;
    std::string bytes;
};

uint32_t Low16(const std::vector<Arg> &args, size_t i)
{
    return i < args.size() && args[i].kind <= ARG_STREAM ? args[i].number & 0xFFFF : 0;
}

std::filesystem::path scratch;
bool trace;

void TraceLine(void *, const char *line)
{
    fprintf(stderr, "%s\n", line);
}

void EmptyScratch()
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(scratch, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

/* Every address handed to the tool stays valid until the input ends, as
 * the tool may keep one it was given. */
std::deque<std::vector<char>> storage;

const char *Store(const std::string &bytes, size_t minSize)
{
    std::vector<char> &block = storage.emplace_back(std::max(bytes.size() + 1, minSize), '\0');
    memcpy(block.data(), bytes.data(), bytes.size());
    return block.data();
}

void PlayAtom(Reader &r, uint8_t flags)
{
    uint32_t atom = r.U8();
    if (flags & FLAG_HIGH)
        atom |= (uint32_t)r.U16() << 16;
    uint32_t stream = r.Stream();
    std::string data = r.Bytes(r.Len());
    uint32_t length = (uint32_t)data.size();
    if (flags & FLAG_LENGTH_HIGH)
        length |= (uint32_t)r.U16() << 16;
    /* A text operand is terminated in the client's memory; nothing more
     * is readable, so a read past the zero is caught. */
    const char *address = data.empty() && (flags & FLAG_NULL_DATA) ? nullptr : Store(data, 0);
    uint32_t status = 0;
    FMVALUE value = StandIn_RunAtom(atom, stream, address, length, 0, &status);
    if (trace)
        fprintf(stderr, "atom %u %u: value %u status %u\n", stream, atom, FmU32(value), status);
    if (status > 2)
        abort();
}

void PlayMsg(Reader &r, uint8_t flags)
{
    uint32_t message = r.U8();
    if (flags & FLAG_HIGH)
        message |= (uint32_t)r.U16() << 16;
    size_t count = r.U8() % MAX_ARGS;
    std::vector<Arg> args(count);
    for (Arg &a : args) {
        a.kind = r.U8() % ARG_KINDS;
        switch (a.kind) {
        case ARG_U32: a.number = r.U32(); break;
        case ARG_U8: a.number = r.U8(); break;
        case ARG_STREAM: a.number = r.Stream(); break;
        default: a.bytes = a.kind == ARG_BUFFER ? std::string() : r.Bytes(r.Len()); break;
        }
    }

    uint16_t m = (uint16_t)message;
    contract::MsgSlots slots = contract::AddressSlots(m);
    /* A length is a number: bytes drawn for one give their count. */
    for (size_t i = 0; i < count; i++) {
        if (contract::IsLengthSlot(m, (unsigned)i) && args[i].kind > ARG_STREAM) {
            args[i].number = (uint32_t)args[i].bytes.size();
            args[i].kind = ARG_U32;
        }
    }
    uint32_t lows[MAX_ARGS];
    for (size_t i = 0; i < count; i++)
        lows[i] = Low16(args, i);
    std::vector<FMVALUE> values(count);
    for (size_t i = 0; i < count; i++) {
        Arg &a = args[i];
        bool buffer = (slots.buffers >> i & 1) || a.kind == ARG_BUFFER || a.kind == ARG_BUFFER_TEXT;
        if (a.kind <= ARG_STREAM && !buffer && !contract::ArgIsAddress(m, lows, (unsigned)count, (unsigned)i)) {
            values[i] = a.number;
            continue;
        }
        if (a.kind <= ARG_STREAM) {
            /* A number where the client passes an address: null for 0,
             * else a text of its decimal digits. */
            if (a.number == 0 && !buffer) {
                values[i] = 0;
                continue;
            }
            a.bytes = std::to_string(a.number);
        }
        /* Bytes followed by a length: the length is readable. */
        size_t size = buffer ? BUFFER_SIZE : 0;
        if (i + 1 < count)
            size = std::max<size_t>(size, Low16(args, i + 1) + 1);
        values[i] = FmAddr(Store(a.bytes, size));
    }
    uint32_t status = 0;
    FMVALUE result = StandIn_SendToolMessage(message, count ? values.data() : nullptr, count, &status);
    if (trace)
        fprintf(stderr, "msg %u: result %u status %u\n", message, FmU32(result), status);
}

void PlayAnswer(Reader &r)
{
    switch (r.U8() % 4) {
    case ANSWER_BOX:
        StandIn_QueueBoxAnswer(kBoxAnswers[r.U8() % 8]);
        break;
    case ANSWER_DIALOG: {
        StandInDialogAnswer a{};
        int dialog = r.U8() % 3;
        a.action = r.U8() % 3;
        FmCopyText(a.path, r.Bytes(r.Len()).c_str());
        a.filterIndex = (int8_t)r.U8();
        a.copies = (int8_t)r.U8();
        a.error = r.U32();
        StandIn_QueueDialogAnswer(dialog, &a);
        break;
    }
    case ANSWER_EVENT:
        StandIn_SetEventAnswer(r.U32());
        break;
    default:
        StandIn_QueueBoxAnswer(IDOK);
        break;
    }
}

void Play(Reader &r)
{
    while (!r.Empty()) {
        uint8_t op = r.U8();
        uint8_t flags = op >> 3;
        switch (op & 7) {
        case 0: case 1: case 2:
            PlayAtom(r, flags);
            break;
        case 3: case 4:
            PlayMsg(r, flags);
            break;
        case OP_NOTIFY: {
            uint8_t code = r.U8() % 4;
            uint32_t value = code == NOTIFY_RAW ? r.U32() : kNotifyCodes[code];
            uint32_t status = 0;
            StandIn_Notify(value, r.Stream(), &status);
            break;
        }
        case OP_ANSWER:
            PlayAnswer(r);
            break;
        default:
            if (r.U8() & 1)
                StandIn_PressPrintBox();
            else
                StandIn_Pump();
            break;
        }
    }
}

/* The end of the client's session: the print-status box closed, the
 * contexts' open files and searches closed (a context does not own them),
 * the deferred close turned off and every stream ended. */
void EndStreams()
{
    for (int i = 0; i < 4 && StandIn_PressPrintBox(); i++)
        StandIn_Pump();
    StandIn_Pump();
    for (int i = 0; i < CONTEXT_SLOTS; i++) {
        StreamContext *ctx = ContextSlotContext(i);
        if (ContextSlotStream(i) == 0 || !ctx)
            continue;
        if (ctx->fileHandle != 0)
            _lclose((HFILE)ctx->fileHandle);
        if (ctx->findHandle && ctx->findHandle != INVALID_HANDLE_VALUE)
            FindClose(ctx->findHandle);
        ctx->fileHandle = 0;
        ctx->findHandle = nullptr;
    }
    FMVALUE off = 0;
    uint32_t status = 0;
    StandIn_SendToolMessage(41, &off, 1, &status);
    for (int i = 0; i < CONTEXT_SLOTS; i++) {
        if (ContextSlotStream(i) != 0)
            StandIn_Notify(1, ContextSlotStream(i), &status);
    }
    StandIn_Pump();
    for (int i = 0; i < CONTEXT_SLOTS; i++) {
        if (ContextSlotStream(i) != 0) {
            fprintf(stderr, "stream %u still has a context after its end\n", ContextSlotStream(i));
            abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char pattern[] = "/tmp/fm-fuzz-XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (!dir) {
        perror("mkdtemp");
        abort();
    }
    scratch = dir;
    PlatformSetDrive('C', dir);
    trace = getenv("FM_FUZZ_TRACE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EmptyScratch();
    StandIn_Reset();
    if (trace)
        StandIn_SetSink(TraceLine, nullptr);
    StandIn_InstallRecorder(FileManagerUserInterface());
    if (FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                           FmAddr(StandIn_ClientModule()), 0) != 0)
        abort();

    Reader r{data, data + size};
    Play(r);
    EndStreams();
    FileManagerShutdown(0);

    if (StandIn_LiveBlocks() != 0) {
        char tags[512];
        StandIn_LiveTags(tags, sizeof tags);
        fprintf(stderr, "heap: %u blocks live after the streams ended and shutdown (%s)\n", StandIn_LiveBlocks(),
                tags);
        abort();
    }
    /* The next input meets a tool as freshly loaded: shutdown keeps the
     * type id counter, a new load starts it at 0. */
    ResetTypeRegistryForTest();
    ResetContextTable();
    storage.clear();
    StandIn_Reset();
    return 0;
}
