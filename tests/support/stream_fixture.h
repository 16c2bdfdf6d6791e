/*
 * stream_fixture.h: the shared fixture with one stream whose context is
 * open, for the tests that work on a single context. The transcript and the
 * records of the client's components start empty.
 */
#ifndef FM_TESTS_STREAM_FIXTURE_H
#define FM_TESTS_STREAM_FIXTURE_H

#include "support/fixture.h"

class StreamTest : public ToolTest {
protected:
    static constexpr uint32_t STREAM = 7;
    StreamContext *ctx = nullptr;

    void SetUp() override
    {
        ToolTest::SetUp();
        ctx = Open(STREAM);
        ASSERT_NE(ctx, nullptr);
        Clear();
        StandIn_ClearRecords();
    }
};

#endif /* FM_TESTS_STREAM_FIXTURE_H */
