/*
 * events_test.cpp: stream events sent to a stream's form, by
 * SendStreamEvent and by atom 5: the message number, the three arguments,
 * the joined path and the answer kept in eventResult.
 */
#include <cstring>
#include <string>

#include "context/events.h"
#include "context/stream.h"
#include "support/stream_fixture.h"

namespace {

class EventsTest : public StreamTest {
protected:
    /* The only record, which must be an event to protocol 8's form; an
     * empty record when there is none. */
    const StandInRecord &OnlyEvent()
    {
        static const StandInRecord none{};
        int count = StandIn_RecordCount();
        EXPECT_EQ(count, 1);
        const StandInRecord *r = count > 0 ? StandIn_Record(count - 1) : nullptr;
        if (!r)
            return none;
        EXPECT_EQ(r->kind, HOST_KIND_EVENT);
        EXPECT_EQ(r->target, 8);
        EXPECT_EQ(r->argc, 3);
        return *r;
    }
};

TEST_F(EventsTest, EventCarriesStreamTypeAndPathAndKeepsTheAnswer)
{
    strcpy(ctx->directory, "C:\\DOCS");
    strcpy(ctx->fileName, "A.TXT");
    ctx->typeId = 0xBEEF;
    StandIn_SetEventAnswer(0xCAFE1234);

    SendStreamEvent(3, ctx);
    const StandInRecord &r = OnlyEvent();
    EXPECT_EQ(r.message, 4);
    EXPECT_EQ(r.args[0], STREAM);
    EXPECT_EQ(r.args[1], 0xBEEFu); /* zero-extended */
    EXPECT_STREQ(r.text, "C:\\DOCS\\A.TXT");
    EXPECT_EQ(ctx->eventResult, 0xCAFE1234u);
}

/* Only the low 16 bits of the event count; the message is event + 1. */
TEST_F(EventsTest, MessageNumberIsTheLow16BitsPlusOne)
{
    const struct {
        FMVALUE event;
        int message;
    } cases[] = {{5, 6}, {0x30005, 6}, {0, 1}, {65535, 65536}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        StandIn_ClearRecords();
        SendStreamEvent(c.event, ctx);
        EXPECT_EQ(OnlyEvent().message, c.message);
    }
}

TEST_F(EventsTest, PathIsJoinedWholeOrSentEmpty)
{
    strcpy(ctx->fileName, "A.TXT");
    SendStreamEvent(1, ctx);
    EXPECT_STREQ(OnlyEvent().text, "\\A.TXT"); /* empty directory: from the root */

    memset(ctx->directory, 'd', 259);
    ctx->directory[259] = '\0';
    memset(ctx->fileName, 'f', 259);
    ctx->fileName[259] = '\0';
    StandIn_ClearRecords();
    SendStreamEvent(1, ctx);
    EXPECT_STREQ(OnlyEvent().text, ""); /* cut, it would name another file */

    /* The longest that fits is sent whole. */
    ctx->directory[100] = '\0';
    ctx->fileName[MAX_PATH - 1 - 101] = '\0';
    StandIn_ClearRecords();
    SendStreamEvent(1, ctx);
    EXPECT_EQ(strlen(OnlyEvent().text), (size_t)MAX_PATH - 1);
}

/* Atom 5 sends the event that the script names; the form's answer can then
 * be read as item 21. */
TEST_F(EventsTest, AtomFiveSendsTheNamedEvent)
{
    StandIn_SetEventAnswer(99);
    EXPECT_EQ(AtomBytes(STREAM, 5, {0x00, 0x09}).status, ATOM_DONE);
    EXPECT_EQ(OnlyEvent().message, 10);
    EXPECT_EQ(AtomNumber(STREAM, 4, 21).value, 99u);

    /* Without data the event is 0. */
    StandIn_ClearRecords();
    Atom(STREAM, 5);
    EXPECT_EQ(OnlyEvent().message, 1);

    /* A forwarded stream's event carries the forward context's stream. */
    AtomNumber(STREAM, 0, 13);
    StandIn_ClearRecords();
    Atom(STREAM, 5);
    EXPECT_EQ(OnlyEvent().args[0], 13u);
}

} // namespace
