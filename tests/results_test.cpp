/*
 * results_test.cpp: result codes and their boxes (ShowResultMessage), the
 * check of the last result (CheckResult) with every flag combination, and
 * atom 6, which can end the stream.
 */
#include <cstring>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/table.h"
#include "fileops/fileops.h"
#include "support/stream_fixture.h"

namespace {

using TextList = std::vector<std::string>;

struct CodeCase {
    FMVALUE code;
    const char *box; /* the box line without "box: ", or null for none */
};

const CodeCase codeCases[] = {
    {0, nullptr},
    {1, nullptr},
    {2, "\"The disk operation could not be completed.\" caption none style 48 -> ok"},
    {3, "\"The filename specified is invalid.\" caption none style 48 -> ok"},
    {4, "\"There is not enough disk space to complete the operation.\" caption none style 48 -> ok"},
    {5, "\"The specified file could not be found.\" caption none style 48 -> ok"},
    {6, "\"The given path does not exist.\" caption none style 48 -> ok"},
    {7, "\"A file by that name already exists in the current directory.\" caption none style 48 -> ok"},
    {8, "\"Unable to read from the specified file.\" caption none style 48 -> ok"},
    {9, "\"Unable to write to the specified file.\" caption none style 48 -> ok"},
    {10, "\"Access to the specified file has been denied.\" caption none style 48 -> ok"},
    {11, "\"You must declare a default printer.\" caption none style 48 -> ok"},
    {12, "\"No printer drivers have been installed.\" caption none style 48 -> ok"},
    {13, "\"You must display text or a picture before using this function.\" caption \"Vantrel\" style 16 -> ok"},
    {14, nullptr},
    {0xFFFF, nullptr},
    {65538, "\"The disk operation could not be completed.\" caption none style 48 -> ok"}, /* low 16 bits: 2 */
    {65536 + 13, "\"You must display text or a picture before using this function.\" caption \"Vantrel\" style 16 -> ok"},
};

class ResultsTest : public StreamTest {
protected:
    /* Where the box and the failure event stand in the transcript; -1 when
     * absent. */
    int IndexOf(const std::string &prefix) const
    {
        for (size_t i = 0; i < lines.size(); i++)
            if (lines[i].rfind(prefix, 0) == 0)
                return (int)i;
        return -1;
    }
};

TEST_F(ResultsTest, ResultMessageShowsTheTextOfItsCode)
{
    for (const CodeCase &c : codeCases) {
        SCOPED_TRACE(c.code);
        Clear();
        ShowResultMessage(c.code);
        if (c.box) {
            EXPECT_EQ(Lines("box: "), TextList{c.box});
            EXPECT_EQ(Lines("send: ").size(), 3u); /* the notices of ShowMessage */
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

const char EVENT_FAILED_LINE[] = "send: kind 11 target 8 msg 8 ";

/* Code 0 does nothing whatever the flags. Otherwise flag 1 shows the box
 * (none for code 1), flag 4 then sends event 7, and flag 2 answers 1. The
 * code is never changed; bits above 4 do not count. */
TEST_F(ResultsTest, CheckResultFollowsItsFlags)
{
    for (uint16_t code : {0, 1, 5, 13}) {
        for (FMVALUE flags = 0; flags < 8; flags++) {
            for (FMVALUE high : {(FMVALUE)0, (FMVALUE)0xFFF8}) {
                SCOPED_TRACE("code " + std::to_string(code) + " flags " + std::to_string(flags | high));
                ctx->resultCode = code;
                Clear();
                int result = CheckResult(flags | high, ctx);
                EXPECT_EQ(ctx->resultCode, code);
                if (code == 0) {
                    EXPECT_EQ(result, 0);
                    EXPECT_TRUE(lines.empty());
                    continue;
                }
                EXPECT_EQ(result, (flags & 2) ? 1 : 0);
                int box = IndexOf("box: ");
                int event = IndexOf(EVENT_FAILED_LINE);
                EXPECT_EQ(box >= 0, (flags & 1) != 0 && code != 1);
                EXPECT_EQ(event >= 0, (flags & 4) != 0);
                if (box >= 0 && event >= 0) {
                    EXPECT_LT(box, event); /* the event follows the closed box */
                }
            }
        }
    }
}

TEST_F(ResultsTest, FailureEventCarriesTheStreamAndPath)
{
    strcpy(ctx->directory, "C:\\OUT");
    strcpy(ctx->fileName, "R.TXT");
    ctx->typeId = 3;
    ctx->resultCode = FMERR_DISK_FULL;
    StandIn_SetEventAnswer(77);
    CheckResult(CHECK_EVENT, ctx);
    EXPECT_EQ(Lines("send: "), TextList{"kind 11 target 8 msg 8 args 7 3 \"C:\\\\OUT\\\\R.TXT\""});
    EXPECT_EQ(ctx->eventResult, 77u);
}

/* Atom 6 with the stop flag answers the code with status 2 and closes the
 * stream; without data it checks with flags 0 and does nothing. */
TEST_F(ResultsTest, AtomSixStopsTheStreamOnFailure)
{
    ctx->resultCode = FMERR_FILE_NOT_FOUND;
    AtomResult r = Atom(STREAM, 6);
    EXPECT_EQ(r.status, ATOM_DONE);
    EXPECT_EQ(r.value, 0u);
    EXPECT_TRUE(lines.empty());

    r = AtomBytes(STREAM, 6, {0x02});
    EXPECT_EQ(r.status, ATOM_FAILED);
    EXPECT_EQ(r.value, 5u);
    EXPECT_EQ(GetContext(STREAM), nullptr);
    EXPECT_TRUE(Lines("box: ").empty());
}

/* Flags 0xFFFF hold 1, 2 and 4: box, event, stop. */
TEST_F(ResultsTest, AtomSixWithAllFlags)
{
    ctx->resultCode = FMERR_ACCESS_DENIED;
    StandIn_SetEventAnswer(1);
    AtomResult r = AtomBytes(STREAM, 6, {0xFF, 0xFF});
    EXPECT_EQ(r.status, ATOM_FAILED);
    EXPECT_EQ(r.value, 10u);
    EXPECT_EQ(Lines("box: ").size(), 1u);
    EXPECT_GE(IndexOf(EVENT_FAILED_LINE), 0);
    EXPECT_EQ(GetContext(STREAM), nullptr);
}

/* A cancelled dialog (code 1) with flags 3: no box, but the stream stops. */
TEST_F(ResultsTest, AtomSixOnCancelStopsSilently)
{
    ctx->resultCode = FMERR_CANCELLED;
    AtomResult r = AtomBytes(STREAM, 6, {0x03});
    EXPECT_EQ(r.status, ATOM_FAILED);
    EXPECT_EQ(r.value, 1u);
    EXPECT_TRUE(Lines("box: ").empty());
    EXPECT_EQ(GetContext(STREAM), nullptr);
}

/* The code is the forwarded context's; the context closed is the atom's own
 * stream's, also while closes are deferred. */
TEST_F(ResultsTest, AtomSixClosesTheAtomsOwnStream)
{
    const uint32_t target = 22;
    AtomNumber(STREAM, 0, target);
    StreamContext *forward = GetContext(target);
    ASSERT_NE(forward, nullptr);
    forward->resultCode = FMERR_PATH_NOT_FOUND;
    SetDeferredClose(1);

    AtomResult r = AtomBytes(STREAM, 6, {0x02});
    EXPECT_EQ(r.status, ATOM_FAILED);
    EXPECT_EQ(r.value, 6u);
    EXPECT_EQ(GetContext(STREAM), nullptr);
    EXPECT_EQ(GetContext(target), forward);
}

} // namespace
