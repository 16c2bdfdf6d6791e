/*
 * spine_test.cpp: startup and shutdown, the notification, the context table,
 * forwarding, the deferred close and the stream-level rows of the atom and
 * message handlers.
 */
#include "support/fixture.h"

#include "context/stream.h"
#include "context/table.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

/* ---- DecodeAtomInt ---- */

TEST(SpineDecodeAtomInt, ReadsBigEndianAtMostFourBytes)
{
    // DecodeAtomInt(data, offset, length) reads bytes big-endian and stops at four: length 2 gives
    // 0x0102 = 258, length 3 gives 0x010203, and length 5 still gives 0x01020304.
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    struct {
        FMVALUE length;
        uint32_t value;
    } cases[] = {
        {0, 0}, {1, 0x01}, {2, 258}, {3, 0x010203}, {4, 0x01020304}, {5, 0x01020304},
        {0x10002, 258}, /* only the low 16 bits of the length count */
        {0x10000, 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.value, DecodeAtomInt(bytes, 0, c.length)) << c.length;
    // The second argument is a byte offset. From offset 2, two bytes read 0x03 and 0x04, giving
    // 0x0304.
    EXPECT_EQ(0x0304u, DecodeAtomInt(bytes, 2, 2));
    // The offset is also cut to its low 16 bits, so 0x10002 reads as offset 2 and gives the same
    // 0x0304.
    EXPECT_EQ(0x0304u, DecodeAtomInt(bytes, 0x10002, 2));
    // With a null data address the answer is 0 for length 0 as well as for length 4.
    EXPECT_EQ(0u, DecodeAtomInt(nullptr, 0, 0));
    EXPECT_EQ(0u, DecodeAtomInt(nullptr, 0, 4)); /* no data address, no read */
}

/* ---- startup, shutdown, notification ---- */

class Spine : public ToolTest {};

TEST_F(Spine, StartupRegistersTheThreeHandlers)
{
    EXPECT_EQ(ToolAtomHandler, StandIn_FindHandler(HOST_KIND_ATOM, 8));
    EXPECT_EQ(ToolNotifyHandler, StandIn_FindHandler(HOST_KIND_TOOLMSG, 0xFF01));
    EXPECT_EQ(ToolMsgHandler, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
    EXPECT_EQ(StandIn_FrameWindow(), frameWindow);
}

// Shutdown answers 1 and removes all three registrations. The restart takes the client module's
// address as its seventh argument and answers 0.
TEST_F(Spine, ShutdownUnregistersAndAnswersOne)
{
    EXPECT_EQ(1u, FileManagerShutdown(0));
    EXPECT_EQ(nullptr, StandIn_FindHandler(HOST_KIND_ATOM, 8));
    EXPECT_EQ(nullptr, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
    EXPECT_EQ(nullptr, StandIn_FindHandler(HOST_KIND_TOOLMSG, 0xFF01));
    /* A second start works with the handlers registered again. */
    EXPECT_EQ(0, FileManagerStartup(0, 0, 0, 0, 0, 0, FmAddr(StandIn_ClientModule()), 0));
    EXPECT_EQ(nullptr, clientWindows); /* no window record: boxes have no owner */
}

TEST_F(Spine, StartupStopsAtTheFirstRefusedRegistration)
{
    FileManagerShutdown(0);
    StandIn_FailRegistration(2);
    EXPECT_EQ(-1, FileManagerStartup(0, 0, 0, 0, 0, 0, FmAddr(StandIn_ClientModule()), 0));
    EXPECT_EQ(ToolAtomHandler, StandIn_FindHandler(HOST_KIND_ATOM, 8));
    EXPECT_EQ(nullptr, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
    // With refusals turned off, the same startup call answers 0 after the refused one.
    StandIn_FailRegistration(0);
    EXPECT_EQ(0, FileManagerStartup(0, 0, 0, 0, 0, 0, FmAddr(StandIn_ClientModule()), 0));
}

TEST_F(Spine, NotificationOfAnEndedStreamClosesItsContext)
{
    // Each case notifies stream 5 with a code. Only a code whose low 16 bits are 1 closes the
    // context.
    struct {
        FMVALUE code;
        uint32_t stream;
        bool closes;
    } cases[] = {
        {1, 5, true},
        {0x70001, 5, true}, /* only the low 16 bits of the code count */
        {2, 5, false},
        {0, 5, false},
    };
    // Stream 5 is opened afresh for each case and closed quietly at its end, so a case that left
    // it open does not disturb the next Open.
    for (auto &c : cases) {
        Open(5);
        Clear();
        uint32_t status = 99;
        // The notification answers 0 and sets the status to 0 over the 99 put there. It writes no
        // log line, whether it closes the context or not.
        EXPECT_EQ(0u, StandIn_Notify(c.code, c.stream, &status));
        EXPECT_EQ(0u, status);
        EXPECT_EQ(c.closes, FindContextSlot(5) < 0) << c.code;
        EXPECT_TRUE(Logs().empty());
        CloseContextSilently(5);
    }
}

// None of these three code-1 notifications closes anything. Stream 6 has no context, stream 0
// names none, and deferred-close mode 1 keeps stream 5 open.
TEST_F(Spine, NotificationIsSilentForUnknownStreamsStreamZeroAndDeferredClose)
{
    Open(5);
    Clear();
    uint32_t status;
    StandIn_Notify(1, 6, &status); /* no context: no log line */
    StandIn_Notify(1, 0, &status); /* stream 0: nothing */
    SetDeferredClose(1);
    StandIn_Notify(1, 5, &status);
    // Under deferred-close mode the notification neither closes stream 5 nor records it as the
    // stream to close.
    EXPECT_GE(FindContextSlot(5), 0);
    EXPECT_EQ(0u, DeferredCloseStream());
    EXPECT_TRUE(Logs().empty());
}

/* ---- the context table ---- */

TEST_F(Spine, OpensTakeSuccessiveSlotsAndACloseFreesItsSlotForTheNextOpen)
{
    // Three opens fill slots 0, 1 and 2 in order.
    Open(10);
    Open(11);
    Open(12);
    EXPECT_EQ(0, FindContextSlot(10));
    EXPECT_EQ(1, FindContextSlot(11));
    EXPECT_EQ(2, FindContextSlot(12));
    // Closing 11 and then 10 frees slots 1 and 0, and stream 13 takes slot 0, the one freed last.
    // Closing 12 then hands slot 2 to 14, and 15 gets the remaining slot 1.
    Atom(11, 1);
    Atom(10, 1); /* slot 0 is free too, but the cache names slot 0 now */
    Open(13);
    EXPECT_EQ(0, FindContextSlot(13));
    Atom(12, 1);
    Open(14);
    EXPECT_EQ(2, FindContextSlot(14));
    Open(15);
    EXPECT_EQ(1, FindContextSlot(15));
}

TEST_F(Spine, OpeningAnOpenStreamKeepsItsContext)
{
    StreamContext *ctx = Open(5);
    ctx->lineWidth = 72;
    Clear();
    // Atom 0 on a stream that already has a context still answers status 1, but it logs the
    // refusal. The existing context keeps its line width of 72.
    AtomResult r = Atom(5, 0);
    EXPECT_EQ(1u, r.status);
    EXPECT_EQ(Strings{"Failing OpenContext -- Context exists for stream 5"}, Logs());
    EXPECT_EQ(ctx, GetContext(5));
    EXPECT_EQ(72, ctx->lineWidth);
}

TEST_F(Spine, TheSixtyFifthStreamIsRefused)
{
    // Every slot is filled with streams 1 to CONTEXT_SLOTS. Opening stream 100 then logs that no
    // slot is free, still with status 1. Atom 31 on stream 100 answers status 2 with the two
    // no-context lines.
    for (uint32_t s = 1; s <= CONTEXT_SLOTS; s++)
        ASSERT_NE(nullptr, Open(s));
    Clear();
    AtomResult r = Atom(100, 0);
    EXPECT_EQ(1u, r.status);
    EXPECT_EQ(Strings{"Failing OpenContext -- No free slots!"}, Logs());
    Clear();
    r = Atom(100, 31);
    EXPECT_EQ(2u, r.status);
    EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 100", "No context for stream: 100"}), Logs());
}

TEST_F(Spine, StreamZeroNamesNoStream)
{
    // Stream 0 never gets a context. Atom 0 answers 1 but fills no slot, atom 31 answers status 2
    // with value 0, both lookups answer null, and every slot still holds stream 0.
    Clear();
    AtomResult r = Atom(0, 0);
    EXPECT_EQ(1u, r.status);
    EXPECT_EQ(nullptr, ContextSlotContext(0));
    r = Atom(0, 31);
    EXPECT_EQ(2u, r.status);
    EXPECT_EQ(0u, r.value);
    EXPECT_EQ(nullptr, GetContext(0));
    EXPECT_EQ(nullptr, GetOrOpenContext(0));
    for (int i = 0; i < CONTEXT_SLOTS; i++)
        EXPECT_EQ(0u, ContextSlotStream(i));
}

TEST_F(Spine, GetOrOpenOpensWithoutALogLine)
{
    Clear();
    // GetOrOpenContext opens a missing context without logging and answers the same context on a
    // second call. GetContext on a missing stream logs and answers null.
    StreamContext *ctx = GetOrOpenContext(8);
    ASSERT_NE(nullptr, ctx);
    EXPECT_EQ(8u, ctx->streamId);
    EXPECT_EQ(ctx, GetOrOpenContext(8));
    EXPECT_TRUE(Logs().empty());
    EXPECT_EQ(nullptr, GetContext(9));
    EXPECT_EQ(Strings{"Failing GetContext -- No context for stream 9"}, Logs());
}

TEST_F(Spine, NewContextStartsWithItsInitialValuesAndAFailedOneFreesTheSlot)
{
    StreamContext *ctx = Open(3);
    EXPECT_EQ(-1, ctx->typeMask);
    EXPECT_EQ(0xFFFFFFFFu, ctx->releaseHandle);
    EXPECT_EQ(0, ctx->resultCode);
    EXPECT_STREQ("", ctx->directory);

    // StandIn_FailTag makes allocations under tag fil001 fail, so OpenContext(4) logs and answers
    // null. Its slot is not kept: once the tag is cleared, stream 4 takes slot 1, next to stream
    // 3's slot 0.
    StandIn_FailTag("fil001");
    Clear();
    EXPECT_EQ(nullptr, OpenContext(4));
    EXPECT_EQ(Strings{"Couldn't allocate memory for context!"}, Logs());
    StandIn_FailTag(nullptr);
    EXPECT_LT(FindContextSlot(4), 0);
    EXPECT_NE(nullptr, Open(4));
    EXPECT_EQ(0, FindContextSlot(3));
    EXPECT_EQ(1, FindContextSlot(4));
}

TEST_F(Spine, DestroyingAContextSendsTheReleaseMessageUnlessItsHandleIsZero)
{
    // Closing a context whose releaseHandle is 0 sends nothing. A context with handle 77 sends
    // message 294 to kind 1, target 1, with 32 and the handle.
    Open(5)->releaseHandle = 0;
    Open(6)->releaseHandle = 77;
    Clear();
    Atom(5, 1);
    Atom(6, 1);
    EXPECT_EQ(Strings{"kind 1 target 1 msg 294 args 32 77"}, Lines("send: "));
    Clear();
    // A context made by NewContext and freed without ever entering the table still sends the
    // release message, with its initial handle 0xFFFFFFFF logged as 4294967295.
    StreamContext *temp = NewContext();
    FreeContext(temp);
    EXPECT_EQ(Strings{"kind 1 target 1 msg 294 args 32 4294967295"}, Lines("send: "));
}

TEST_F(Spine, CloseOfAStreamWithoutContextLogs)
{
    Open(5);
    Clear();
    // Atom 1 with the number 9 closes stream 9, not the stream it arrived on. With no context for
    // 9, it logs and answers status 1.
    AtomResult r = AtomNumber(5, 1, 9);
    EXPECT_EQ(1u, r.status);
    EXPECT_EQ(Strings{"Failing CloseContext -- No context for stream 9"}, Logs());
    Clear();
    // CloseContextSilently on the same missing stream writes no line.
    CloseContextSilently(9);
    EXPECT_TRUE(Logs().empty());
}

/* ---- atoms ---- */

TEST_F(Spine, AtomOnAStreamWithoutContextFailsWithTwoLogLines)
{
    Clear();
    // Atom 31 on a stream without a context answers status 2 with value 0. It logs twice, first
    // from GetContext and then from the handler.
    AtomResult r = AtomNumber(42, 31, 1);
    EXPECT_EQ(2u, r.status);
    EXPECT_EQ(0u, r.value);
    EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 42", "No context for stream: 42"}), Logs());
}

/* The atoms of the table's rows, without data, on an open stream: each is
 * carried out (status 1), every other number answers status 0 and the
 * record's defaultResult. */
TEST_F(Spine, EveryAtomWithARowIsCarriedOut)
{
    size_t n;
    const AtomFact *facts = AtomFacts(&n);
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE("atom " + std::to_string(facts[i].atom) + ": " + facts[i].name);
        // Stream 5 is reopened for every row because some atoms, such as 1, close it.
        Open(5);
        uint32_t status = 9;
        // The record names stream 5, carries no data and has a default result of 1234.
        AtomRecord rec{0, nullptr, 0, 5, 0, 1234};
        ToolAtomHandler(facts[i].atom, &status, 0, &rec);
        EXPECT_EQ(1u, status);
        CloseContextSilently(5);
    }
}

TEST_F(Spine, AtomNumbersWithoutARowAnswerStatusZeroAndTheDefault)
{
    Open(5);
    std::vector<FMVALUE> numbers = {AtomRowLimit(), AtomRowLimit() + 1u, 1000u, 65535u};
    size_t n;
    const AtomFact *facts = AtomFacts(&n);
    // The walk adds every number below AtomRowLimit that AtomFacts skips. It steps through the
    // facts in step with the numbers, so it relies on them being listed in ascending atom order.
    for (uint16_t atom = 0, k = 0; atom < AtomRowLimit(); atom++) {
        if (k < n && facts[k].atom == atom)
            k++;
        else
            numbers.push_back(atom);
    }
    for (FMVALUE atom : numbers) {
        uint32_t status = 9;
        AtomRecord rec{0, nullptr, 0, 5, 0, 1234};
        // Each number without a row answers the record's default of 1234 with status 0.
        EXPECT_EQ(1234u, ToolAtomHandler(atom, &status, 0, &rec)) << atom;
        EXPECT_EQ(0u, status) << atom;
    }
    AtomResult r = Atom(6, 13); /* no context: status 2 first */
    EXPECT_EQ(2u, r.status);
}

TEST_F(Spine, OnlyTheLowSixteenBitsOfTheAtomCount)
{
    Open(5);
    uint32_t status;
    AtomRecord rec{0, nullptr, 0, 5, 0, 77};
    // The atom is cut to 16 bits. 0x10000 + 31 acts as atom 31 with status 1, and 0x10000 + 13
    // acts as row-less 13 with status 0. Both answer the default of 77.
    EXPECT_EQ(77u, ToolAtomHandler(0x10000 + 31, &status, 0, &rec));
    EXPECT_EQ(1u, status);
    EXPECT_EQ(77u, ToolAtomHandler(0x10000 + 13, &status, 0, &rec));
    EXPECT_EQ(0u, status);
}

TEST_F(Spine, AtomZeroWithDataForwardsTheEndOfTheChain)
{
    Open(5);
    Clear();
    // Atom 0 reads its data big-endian: bytes 0x00 0x07 give 7. Stream 5 then forwards to 7, and
    // stream 7's context is opened without a log line.
    AtomResult r = AtomBytes(5, 0, {0x00, 0x07});
    EXPECT_EQ(1u, r.status);
    EXPECT_TRUE(Logs().empty());
    ASSERT_NE(nullptr, GetContext(7));
    EXPECT_EQ(7u, GetContext(5)->forwardStream);
    /* Later atoms of stream 5 work on stream 7's context. */
    AtomText(5, 36, "SUB");
    EXPECT_STREQ("", GetContext(5)->directory);
    EXPECT_STRNE("", GetContext(7)->directory);
    /* A second forward is written at the end of the chain: 7 -> 9. */
    AtomNumber(5, 0, 9);
    EXPECT_EQ(7u, GetContext(5)->forwardStream);
    EXPECT_EQ(9u, GetContext(7)->forwardStream);
    /* Forward stream 0 ends forwarding and opens nothing. */
    Clear();
    AtomNumber(9, 0, 0);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(Spine, ForwardingLoopsAndBrokenChainsAnswerAsNoContext)
{
    Open(5);
    Open(6);
    GetContext(5)->forwardStream = 6;
    GetContext(6)->forwardStream = 5;
    Clear();
    // With 5 and 6 forwarding to each other, the atom answers status 2 with value 0 and writes a
    // single line naming stream 5.
    AtomResult r = Atom(5, 31);
    EXPECT_EQ(2u, r.status);
    EXPECT_EQ(0u, r.value);
    EXPECT_EQ(Strings{"No context for stream: 5"}, Logs());

    GetContext(6)->forwardStream = 6; /* on itself */
    EXPECT_EQ(2u, Atom(6, 31).status);

    GetContext(6)->forwardStream = 99; /* to a stream without a context */
    Clear();
    r = Atom(5, 31);
    EXPECT_EQ(2u, r.status);
    // For the broken chain, GetContext's failure for stream 99 is logged first, then the
    // no-context line for stream 5.
    EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 99", "No context for stream: 5"}), Logs());
}

TEST_F(Spine, AtomOneClosesOrRecordsTheClose)
{
    Open(5);
    Open(6);
    // Atom 1 with the number 6 closes stream 6 and leaves stream 5 open.
    AtomNumber(5, 1, 6);
    EXPECT_LT(FindContextSlot(6), 0);
    EXPECT_GE(FindContextSlot(5), 0);

    Open(6);
    // In deferred-close mode 1, both contexts stay open. The stream to close is only recorded:
    // first 5, then 6 in its place.
    SetDeferredClose(1);
    Atom(5, 1);
    AtomNumber(5, 1, 6); /* a later close replaces an earlier one */
    EXPECT_EQ(6u, DeferredCloseStream());
    EXPECT_GE(FindContextSlot(5), 0);
    EXPECT_GE(FindContextSlot(6), 0);

    /* Message 42 closes the recorded stream and ends the mode. */
    Msg(42, {});
    EXPECT_LT(FindContextSlot(6), 0);
    EXPECT_EQ(0u, DeferredCloseMode());
    EXPECT_EQ(0u, DeferredCloseStream()); /* reset when its context was destroyed */
}

TEST_F(Spine, AtomThirtySixSetsADirectoryBelowTheClientsDirectory)
{
    StreamContext *ctx = Open(5);
    // Atom 36 places its text below HostGetAppDir with one backslash, so SUB gives that directory
    // followed by \SUB.
    AtomResult r = AtomText(5, 36, "SUB");
    EXPECT_EQ(1u, r.status);
    EXPECT_EQ(std::string(HostGetAppDir()) + "\\SUB", ctx->directory);
    /* No data and no data address: the client's directory itself. */
    r = Atom(5, 36);
    EXPECT_EQ(1u, r.status);
    EXPECT_STREQ(HostGetAppDir(), ctx->directory);
    /* A text that does not fit below it is refused, not cut: the folder
     * and name empty, and the path refused until a folder that fits. */
    FmCopyText(ctx->fileName, "A.TXT");
    std::string longText(1000, 'a');
    AtomText(5, 36, longText.c_str());
    EXPECT_STREQ("", ctx->directory);
    EXPECT_STREQ("", ctx->fileName);
    EXPECT_NE(0u, ctx->pathRefused);
    AtomText(5, 36, "SUB");
    EXPECT_EQ(0u, ctx->pathRefused);
}

/* ---- stream-management messages ---- */

TEST_F(Spine, MessageZeroOpensANewStreamFromTheClient)
{
    uint32_t status = 9;
    // Message 0 without arguments numbers new streams upward from 1000, one per call. It answers
    // the number with status 0 and opens that stream's context.
    FMVALUE stream = Msg(0, {}, &status);
    EXPECT_EQ(1000u, stream);
    EXPECT_EQ(0u, status);
    EXPECT_NE(nullptr, GetContext(1000));
    EXPECT_EQ(1001u, Msg(0, {}));
}

TEST_F(Spine, MessageZeroWithArgumentsForwardsTheStreamsOwnContext)
{
    Open(5);
    Open(6);
    GetContext(5)->forwardStream = 6;
    Clear();
    // Message 0 with a stream and a number sets that stream's own forwardStream even when it
    // already forwards to 6. It also opens 9 and answers 9.
    EXPECT_EQ(9u, Msg(0, {5, 9}));
    EXPECT_EQ(9u, GetContext(5)->forwardStream); /* its own context, not 6's */
    EXPECT_EQ(0u, GetContext(6)->forwardStream);
    EXPECT_NE(nullptr, GetContext(9));
    EXPECT_TRUE(Logs().empty());

    uint32_t status;
    // Stream 77 has no context, so the answer is 0 with status 2, and the invalid-stream line
    // follows GetContext's line.
    EXPECT_EQ(0u, Msg(0, {77, 9}, &status));
    EXPECT_EQ(2u, status);
    EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 77", "Invalid SID for message: 0"}), Logs());
}

TEST_F(Spine, StreamMessagesNeedAStream)
{
    Open(5);
    Clear();
    uint32_t status;
    // A stream message needs a first argument that names a stream with a context. No arguments
    // give status 2 with one line, and the unknown stream 6 gives two lines.
    EXPECT_EQ(0u, Msg(13, {}, &status));
    EXPECT_EQ(2u, status);
    EXPECT_EQ(Strings{"Invalid SID for message: 13"}, Logs());
    Clear();
    EXPECT_EQ(0u, Msg(32, {6}, &status));
    EXPECT_EQ(2u, status);
    EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 6", "Invalid SID for message: 32"}), Logs());
    // With stream 5 valid, each of these numbers, including MsgRowLimit and beyond, answers 0 with
    // status 0.
    for (FMVALUE m : {13u, 32u, 37u, 63u, (unsigned)MsgRowLimit(), 500u}) {
        status = 9;
        EXPECT_EQ(0u, Msg(m, {5}, &status)) << m;
        EXPECT_EQ(0u, status) << m;
    }
}

TEST_F(Spine, MessageOneClosesItsOwnStreamOrRecordsTheClose)
{
    Open(5);
    // Message 1 with stream 5 and a data length of 0 closes stream 5 itself.
    Msg(1, {5, 7, 0});
    EXPECT_LT(FindContextSlot(5), 0);

    Open(5);
    // Message 41 with 1 turns deferred-close mode on, so message 1 now records 5 instead of
    // closing it. Given the address of one byte 0x07 with length 1, it records stream 7.
    Msg(41, {1});
    Msg(1, {5, 7, 0});
    EXPECT_EQ(5u, DeferredCloseStream());
    const uint8_t seven = 0x07;
    Msg(1, {5, FmAddr(&seven), 1});
    EXPECT_EQ(7u, DeferredCloseStream());
    // Message 41 with 0 ends the mode.
    Msg(41, {0});
    EXPECT_EQ(0u, DeferredCloseMode());
}

TEST_F(Spine, MessageFortyAnswersZeroWithoutABox)
{
    EXPECT_EQ(0u, Msg(40, {}));
}

} // namespace
