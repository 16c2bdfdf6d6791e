/*
 * fixture.cpp: the shared test fixture (see fixture.h).
 */
#include "support/fixture.h"

#include "context/stream.h"
#include "context/table.h"

#include <cstring>

#include "dialogs/dialogs.h"

namespace {
void Capture(void *context, const char *line)
{
    static_cast<std::vector<std::string> *>(context)->push_back(line);
}
} // namespace

void ToolTest::SetUp()
{
    StandIn_Reset();
    StandIn_SetSink(Capture, &lines);
    StandIn_InstallRecorder(&FmUi);
    // Taken after the reset but before startup, so the leak check in TearDown counts every block
    // the tool allocates from startup on.
    liveAtStart = StandIn_LiveBlocks();
    ASSERT_EQ(0, FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                                    FmAddr(StandIn_ClientModule()), 0));
}

void ToolTest::TearDown()
{
    /* A print-status box that a test left open ends with the test: its
     * button is pressed and the client's queue delivered, as the user and
     * the client would, so that the next test starts without a box. */
    if (printBox) {
        StandIn_PressPrintBox();
        StandIn_Pump();
    }
    SetDeferredClose(0);
    // Every slot still holding a stream is closed silently before the table is reset and the tool
    // shut down, so streams a test left open are closed before the live blocks are compared.
    for (int i = 0; i < CONTEXT_SLOTS; i++) {
        if (ContextSlotStream(i) != 0)
            CloseContextSilently(ContextSlotStream(i));
    }
    ResetContextTable();
    FileManagerShutdown(0);
    FmUi = FmUiDefaults;
    StandIn_SetSink(nullptr, nullptr);
    StandIn_Reset();
    if (checkLeaks) {
        char tags[256];
        StandIn_LiveTags(tags, sizeof tags);
        EXPECT_EQ(liveAtStart, StandIn_LiveBlocks()) << "leaked: " << tags;
    }
}

std::vector<std::string> ToolTest::Lines(const std::string &prefix) const
{
    std::vector<std::string> out;
    for (const std::string &l : lines) {
        // rfind starting at position 0 matches only at the start: with prefix "log: ", the line
        // "log: opened" gives "opened".
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l.substr(prefix.size()));
    }
    return out;
}

AtomResult ToolTest::AtomBytes(uint32_t stream, FMVALUE atom, const void *data, uint32_t length)
{
    AtomResult r{};
    r.value = StandIn_RunAtom(atom, stream, data, length, 0, &r.status);
    return r;
}

AtomResult ToolTest::AtomBytes(uint32_t stream, FMVALUE atom, std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> data(bytes);
    return AtomBytes(stream, atom, data.data(), (uint32_t)data.size());
}

AtomResult ToolTest::AtomNumber(uint32_t stream, FMVALUE atom, uint32_t number)
{
    std::vector<uint8_t> data;
    // A do-while, so that 0 still sends one byte; each low byte is put at the front, so 0x1234
    // becomes {0x12, 0x34}.
    do {
        data.insert(data.begin(), (uint8_t)(number & 0xFF));
        number >>= 8;
    } while (number);
    return AtomBytes(stream, atom, data.data(), (uint32_t)data.size());
}

AtomResult ToolTest::AtomText(uint32_t stream, FMVALUE atom, const char *text)
{
    return AtomBytes(stream, atom, text, (uint32_t)strlen(text));
}

FMVALUE ToolTest::Msg(FMVALUE message, std::initializer_list<FMVALUE> args, uint32_t *status)
{
    std::vector<FMVALUE> a(args);
    uint32_t s = 0;
    // An empty argument list is passed as a null pointer rather than the data of an empty vector.
    FMVALUE r = StandIn_SendToolMessage(message, a.empty() ? nullptr : a.data(), a.size(), &s);
    if (status)
        *status = s;
    return r;
}

StreamContext *ToolTest::Open(uint32_t stream)
{
    // Atom 0 with no data opens the context, and the slot lookup then finds it; stream 0 answers
    // null even if a slot matches.
    Atom(stream, 0);
    int slot = FindContextSlot(stream);
    return slot >= 0 && stream != 0 ? ContextSlotContext(slot) : nullptr;
}
