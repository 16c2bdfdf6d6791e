/*
 * read_all_test.cpp: read all (atom 37) when the block for the file's bytes
 * cannot be had: code 2, nothing sent to the client, the file still open
 * and read whole by the next try.
 */
#include "support/fileops_fixture.h"

namespace {

using ReadAllTest = FileOpsTest;

TEST_F(ReadAllTest, WithoutMemoryLeavesTwoAndSendsNothing)
{
    OpenWith("R.TXT", "abc", 0);
    StandIn_FailTag("fil006");
    EXPECT_EQ(ATOM_DONE, Atom(STREAM, FILEOP_READ_ALL).status);
    StandIn_FailTag(nullptr);
    EXPECT_EQ(FMERR_FAILED, ctx->resultCode);
    EXPECT_EQ(std::vector<Bytes>{}, Received());
    EXPECT_EQ(ATOM_DONE, Atom(STREAM, FILEOP_READ_ALL).status);
    EXPECT_EQ(FMERR_OK, ctx->resultCode);
    EXPECT_EQ(std::vector<Bytes>{"abc"}, Received());
    EXPECT_EQ(FMERR_OK, Op(FILEOP_CLOSE));
}

} // namespace
