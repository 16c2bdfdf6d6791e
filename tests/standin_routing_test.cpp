/*
 * standin_routing_test.cpp: how the stand-in client routes messages, driven
 * by handlers of the test's own rather than by the tool: registration, the
 * host's own components, the form's events, posts and the pump, and atoms,
 * tool messages and notifications delivered as the client delivers them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/standin.h"
#include "support/standin_fixture.h"

namespace {

// One call seen by a test handler: its code, its argument count, the arguments copied out, and
// whether the argument pointer was null.
struct Call {
    FMVALUE code;
    FMVALUE count;
    std::vector<FMVALUE> args;
    bool argsNull;
};
// This is shared by every handler in this file and emptied in SetUp, so each test sees only its
// own calls.
std::vector<Call> calls;

// Copies count values from args during the call, sets status 77 and answers 0x5000 plus the code,
// so a test can tell that the answer came from here.
FMVALUE Recording(FMVALUE code, uint32_t *status, FMVALUE count, void *args)
{
    Call call{code, count, {}, args == nullptr};
    if (args)
        call.args.assign((FMVALUE *)args, (FMVALUE *)args + count);
    calls.push_back(call);
    *status = 77;
    return 0x5000 + code;
}

// A second procedure, so that replacing and removing a registration can be told apart from
// Recording.
FMVALUE Other(FMVALUE, uint32_t *status, FMVALUE, void *)
{
    *status = 1;
    return 1;
}

class StandInRouting : public StandIn {
protected:
    void SetUp() override
    {
        StandIn::SetUp();
        calls.clear();
    }
};

TEST_F(StandInRouting, AKindOneMessageToARegisteredHandlerGoesToIt)
{
    ASSERT_NE(0, HostRegisterHandler(HOST_KIND_TOOLMSG, 8, Recording, "Recording", 0));
    uint32_t status = 0;
    EXPECT_EQ(0x5000u + 12, HostSend(1, 8, 12, &status, 3, 0xFFFFFFFFu, 0));
    EXPECT_EQ(77u, status);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(12u, calls[0].code);
    EXPECT_EQ(3u, calls[0].count);
    EXPECT_EQ((std::vector<FMVALUE>{3, 0xFFFFFFFFu, 0}), calls[0].args);
    EXPECT_EQ(0, StandIn_RecordCount());
    EXPECT_TRUE(lines.empty()); /* the handler's effects speak for it */

    /* Kind 11 never goes to a handler: it is the form's. */
    ASSERT_NE(0, HostRegisterHandler(HOST_KIND_EVENT, 8, Recording, "Recording", 0));
    // Even with a handler registered for the event kind, kind 11 goes to the form. The handler is
    // not called, and one record is made.
    HostSend(11, 8, 3, &status, 1);
    EXPECT_EQ(1u, calls.size());
    EXPECT_EQ(1, StandIn_RecordCount());
}

TEST_F(StandInRouting, RegisteringAgainReplacesAndOnlyTheRegisteredProcedureIsRemoved)
{
    // Registering again for the same kind and number replaces the procedure. Unregistering removes
    // it only when the procedure given matches, and a null procedure is refused with 0.
    HostRegisterHandler(HOST_KIND_TOOLMSG, 8, Recording, "Recording", 0);
    HostRegisterHandler(HOST_KIND_TOOLMSG, 8, Other, "Other", 0);
    EXPECT_EQ(Other, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
    HostUnregisterHandler(HOST_KIND_TOOLMSG, 8, Recording); /* stale: stays */
    EXPECT_EQ(Other, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
    HostUnregisterHandler(HOST_KIND_TOOLMSG, 8, Other);
    EXPECT_EQ(nullptr, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
    EXPECT_EQ(0, HostRegisterHandler(HOST_KIND_TOOLMSG, 8, nullptr, "none", 0));
    EXPECT_EQ(nullptr, StandIn_FindHandler(HOST_KIND_TOOLMSG, 8));
}

TEST_F(StandInRouting, TheNthRegistrationIsRefused)
{
    // Only the second registration is refused, whatever its kind; the third succeeds.
    // StandIn_Reset then removes every handler.
    StandIn_FailRegistration(2);
    EXPECT_NE(0, HostRegisterHandler(2, 8, Recording, "a", 0));
    EXPECT_EQ(0, HostRegisterHandler(1, 0xFF01, Recording, "b", 0));
    EXPECT_NE(0, HostRegisterHandler(1, 8, Recording, "c", 0));
    EXPECT_EQ(nullptr, StandIn_FindHandler(1, 0xFF01));
    StandIn_Reset();
    EXPECT_EQ(nullptr, StandIn_FindHandler(2, 8));
    EXPECT_NE(0, HostRegisterHandler(1, 0xFF01, Recording, "b", 0));
}

TEST_F(StandInRouting, OwnComponentsRecordAnswerAndClearTheStatus)
{
    // Kind 1 message 6 to component 32 answers 1000, 1001 and then 1002, counting on across the
    // other messages in between. Every other case here answers 0.
    struct {
        int kind, target, message;
        FMVALUE answer;
    } cases[] = {
        {1, 32, 6, 1000}, {1, 32, 6, 1001}, {1, 32, 5, 0}, {1, 35, 9, 0}, {1, 0, 2, 0},
        {11, 8, 6, 0},    {11, 9, 6, 0},    {1, 32, 6, 1002},
    };
    /* A kind 11 message's third argument is the address of a text. */
    const char path[] = "C:\\A";
    int n = 0;
    for (auto &c : cases) {
        // The status starts at 99 so the test can show that each component clears it to 0.
        uint32_t status = 99;
        EXPECT_EQ(c.answer, HostSend(c.kind, c.target, c.message, &status, 1, 2, FmAddr(path)))
            << c.kind << " " << c.target << " " << c.message;
        EXPECT_EQ(0u, status);
        const StandInRecord *r = StandIn_Record(n++);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.kind, r->kind);
        EXPECT_EQ(c.target, r->target);
        EXPECT_EQ(c.message, r->message);
        EXPECT_EQ(3, r->argc);
        EXPECT_EQ(1u, r->args[0]);
        EXPECT_EQ(FmAddr(path), r->args[2]);
    }
    // Records are indexed from 0. An index equal to the count, or below 0, gives null.
    EXPECT_EQ(n, StandIn_RecordCount());
    EXPECT_EQ(nullptr, StandIn_Record(n));
    EXPECT_EQ(nullptr, StandIn_Record(-1));
    /* A null status slot is allowed. */
    EXPECT_EQ(1003u, HostSend(1, 32, 6, nullptr));
    StandIn_ClearRecords();
    EXPECT_EQ(0, StandIn_RecordCount());
    // After StandIn_Reset, component 32 counts from 1000 again.
    StandIn_Reset();
    EXPECT_EQ(1000u, HostSend(1, 32, 6, nullptr));
}

TEST_F(StandInRouting, TheFormAnswersEventsWithTheEventAnswerAndKnowsThePath)
{
    // The form of protocol 8 answers an event with the value set here and clears the status. Its
    // third argument, a text address, is copied into the record's text.
    StandIn_SetEventAnswer(0xCAFE1234u);
    uint32_t status = 5;
    const char path[] = "C:\\DATA\\A.TXT";
    EXPECT_EQ(0xCAFE1234u, HostSend(11, 8, 6, &status, 42u, 3u, FmAddr(path)));
    EXPECT_EQ(0u, status);
    const StandInRecord *r = StandIn_Record(0);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ(path, r->text);
    EXPECT_EQ(FmAddr(path), r->args[2]);
    /* Only the form of protocol 8 answers so; a tool message never. */
    EXPECT_EQ(0u, HostSend(1, 8, 6, &status, 42u));
    EXPECT_STREQ("", StandIn_Record(1)->text);
    /* An event without a path argument has no text. */
    EXPECT_EQ(0xCAFE1234u, HostSend(11, 8, 19, &status, 0x1234u));
    EXPECT_STREQ("", StandIn_Record(2)->text);
}

TEST_F(StandInRouting, ManyArgumentsAreAllPassedAndTheFirstEightRecorded)
{
    HostRegisterHandler(HOST_KIND_TOOLMSG, 4, Recording, "Recording", 0);
    // All 18 values reach the handler. With no handler on target 5, the next message is recorded
    // with argc 10, and its eighth kept value is 8.
    HostSend(1, 4, 1, nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18);
    ASSERT_EQ(1u, calls.size());
    ASSERT_EQ(18u, calls[0].args.size());
    EXPECT_EQ(18u, calls[0].args[17]);
    HostSend(1, 5, 1, nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    const StandInRecord *r = StandIn_Record(0);
    EXPECT_EQ(10, r->argc);
    EXPECT_EQ(8u, r->args[7]);
}

TEST_F(StandInRouting, PostsWaitForThePumpAndReachTheHandlerWithoutArguments)
{
    HostRegisterHandler(HOST_KIND_TOOLMSG, 8, Recording, "Recording", 0);
    // A post only logs a line. StandIn_Pump delivers both posts and answers how many it delivered.
    HostPostMessage(1, 8, 42, 0);
    HostPostMessage(1, 40, 1, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ((Strings{"post: kind 1 target 8 msg 42", "post: kind 1 target 40 msg 1"}), lines);
    EXPECT_EQ(2, StandIn_Pump());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(42u, calls[0].code);
    EXPECT_EQ(0u, calls[0].count);
    // A posted message reaches the handler with count 0 and a null argument pointer.
    EXPECT_TRUE(calls[0].argsNull);
    ASSERT_EQ(1, StandIn_RecordCount()); /* the other one reached component 40 */
    EXPECT_EQ(40, StandIn_Record(0)->target);
    EXPECT_EQ(0, StandIn_Record(0)->argc);
    // One pump empties the queue, so a second pump answers 0.
    EXPECT_EQ(0, StandIn_Pump());
}

FMVALUE Reposting(FMVALUE code, uint32_t *status, FMVALUE, void *)
{
    *status = 0;
    calls.push_back({code, 0, {}, true});
    // Posts the next code, up to 3, from inside the handler while the pump is running.
    if (code < 3)
        HostPostMessage(1, 8, (int)code + 1, 0);
    return 0;
}

TEST_F(StandInRouting, ThePumpAlsoDeliversWhatIsPostedMeanwhile)
{
    HostRegisterHandler(HOST_KIND_TOOLMSG, 8, Reposting, "Reposting", 0);
    HostPostMessage(1, 8, 1, 0);
    // A single pump delivers 1, which posts 2, which posts 3: three deliveries in all.
    EXPECT_EQ(3, StandIn_Pump());
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(3u, calls[2].code);
}

AtomRecord seenAtom; /* a copy: the record lives only during the call */
FMVALUE AtomSeen(FMVALUE atom, uint32_t *status, FMVALUE, void *record)
{
    // Copies the record, sets status 1 and answers the atom plus the record's default, which shows
    // that both values arrived.
    seenAtom = *(const AtomRecord *)record;
    *status = 1;
    return atom + seenAtom.defaultResult;
}

TEST_F(StandInRouting, DrivingTheToolAsTheClientDoes)
{
    uint32_t status = 9;
    // With no handlers registered, an atom, a tool message and a notification each answer 0. The
    // missing atom handler also sets status 0.
    EXPECT_EQ(0u, StandIn_RunAtom(4, 5, nullptr, 0, 77, &status));
    EXPECT_EQ(0u, status); /* no handler: 0 and status 0 */
    EXPECT_EQ(0u, StandIn_SendToolMessage(1, nullptr, 0, &status));
    EXPECT_EQ(0u, StandIn_Notify(1, 5, &status));

    HostRegisterHandler(HOST_KIND_ATOM, 8, AtomSeen, "AtomSeen", 0);
    const uint8_t data[] = {1, 2, 3};
    // StandIn_RunAtom hands the data pointer itself, its length, the stream and the default to the
    // handler in the record, so the answer is 4 + 77 = 81.
    EXPECT_EQ(4u + 77, StandIn_RunAtom(4, 5, data, 3, 77, &status));
    EXPECT_EQ(1u, status);
    EXPECT_EQ(data, seenAtom.data);
    EXPECT_EQ(3u, seenAtom.dataLength);
    EXPECT_EQ(5u, seenAtom.stream);
    EXPECT_EQ(77u, seenAtom.defaultResult);

    HostRegisterHandler(HOST_KIND_TOOLMSG, 8, Recording, "Recording", 0);
    const FMVALUE args[] = {5, 6};
    // A tool message goes to the kind 1 handler for protocol 8, with the given values as its
    // arguments.
    EXPECT_EQ(0x5000u + 3, StandIn_SendToolMessage(3, args, 2, &status));
    EXPECT_EQ(77u, status);
    EXPECT_EQ((std::vector<FMVALUE>{5, 6}), calls.back().args);

    HostRegisterHandler(HOST_KIND_TOOLMSG, 0xFF01, Recording, "Recording", 0);
    // A notification goes to the handler registered under 0xFF01.
    StandIn_Notify(1, 1234, &status);
    ASSERT_GE(calls.back().args.size(), 2u);
    EXPECT_EQ(1234u, calls.back().args[1]); /* element 1 is the stream */
}

} // namespace
