/*
 * nothing_lost_test.cpp: the ways a form could lose data or be told a
 * failure was a success, one row each, played on every build: an append of
 * nothing, an append longer than 16 bits can count, a context that closes
 * with its file open (by each way a context closes), a close that fails, a
 * second print-status box, a group put into a group, and type ids after
 * the counter wraps.
 */
#include "support/dialogs_fixture.h"

#include "context/stream.h"
#include "context/table.h"
#include "fileops/fileops.h"
#include "support/host_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {

constexpr uint32_t OTHER = 9;

class NothingLostTest : public DialogTest {
public:
    HostFolder folder;

    void SetUp() override
    {
        DialogTest::SetUp();
        folder.Make();
        Point(ctx, "DATA.TXT");
    }

    void TearDown() override
    {
        for (uint32_t stream : {STREAM, OTHER})
            if (StreamContext *c = FindContextSlot(stream) >= 0 ? GetContext(stream) : nullptr)
                if (c->fileHandle != 0)
                    _lclose((HFILE)c->fileHandle);
        folder.Remove();
        DialogTest::TearDown();
    }

    void Point(StreamContext *c, const char *name)
    {
        FmCopyText(c->directory, folder.root.c_str());
        FmCopyText(c->fileName, name);
    }

    /* DATA.TXT made with these bytes and opened in a mode on `c`'s stream. */
    void OpenData(StreamContext *c, const std::string &contents, uint32_t mode)
    {
        folder.Put("DATA.TXT", contents);
        Point(c, "DATA.TXT");
        ASSERT_EQ(ATOM_DONE, AtomNumber(c->streamId, FILEOP_OPEN, mode).status);
        ASSERT_EQ(FMERR_OK, c->resultCode);
    }

    std::string Data() { return folder.Contents("DATA.TXT"); }

    /* A rename of DATA.TXT from a stream of its own: it fails while another
     * stream still holds the file. */
    uint16_t RenameFromElsewhere()
    {
        StreamContext *c = Open(11);
        Point(c, "DATA.TXT");
        AtomText(11, FILEOP_RENAME, "MOVED.TXT");
        return c->resultCode;
    }

    StreamContext *Other()
    {
        StreamContext *c = Open(OTHER);
        Point(c, "DATA.TXT");
        return c;
    }

    using ToolTest::Atom;
    using ToolTest::AtomBytes;
    using ToolTest::AtomNumber;
    using ToolTest::AtomText;
    using ToolTest::Clear;
    using ToolTest::Lines;
    using ToolTest::Logs;
    using ToolTest::Msg;
    using ToolTest::Open;
    using DialogTest::ctx;
    using DialogTest::List;
    using DialogTest::Received;
    using DialogTest::STREAM;
    using FileTypesTest::Group;
    using FileTypesTest::Ids;
    using FileTypesTest::Type;
};

struct Row {
    const char *name;
    void (*play)(NothingLostTest &t);
};

void AppendOfNothingLeavesTheFile(NothingLostTest &t)
{
    /* Each way of appending nothing, at offset 3 of a ten-byte file, in
     * binary and in text mode. */
    const struct {
        const char *way;
        std::function<void(NothingLostTest &)> append;
    } ways[] = {
        {"atom with an empty operand", [](NothingLostTest &t) { t.AtomBytes(NothingLostTest::STREAM, 27, "", 0); }},
        {"atom without an operand", [](NothingLostTest &t) { t.Atom(NothingLostTest::STREAM, 27); }},
        {"message with count 0",
         [](NothingLostTest &t) { t.Msg(27, {NothingLostTest::STREAM, FmAddr("abc"), 0}); }},
    };
    /* Nor does the close after it in text mode: nothing was appended, so
     * the writer puts no line end where the file stands. */
    const struct {
        uint32_t mode;
        const char *after;
    } modes[] = {{2, "0123456789"}, {5, "0123456789"}};
    for (const auto &m : modes) {
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(w.way) + ", mode " + std::to_string(m.mode));
            t.OpenData(t.ctx, "0123456789", m.mode);
            t.AtomNumber(NothingLostTest::STREAM, FILEOP_SEEK, 3);
            w.append(t);
            EXPECT_EQ(FMERR_OK, t.ctx->resultCode);
            t.Atom(NothingLostTest::STREAM, FILEOP_CLOSE);
            EXPECT_EQ(m.after, t.Data());
        }
    }
}

void LengthsPastSixteenBitsWriteNothing(NothingLostTest &t)
{
    const std::string big(70000, 'x');
    const struct {
        uint32_t length;
        bool byAtom;
        uint16_t code;
        size_t written;
    } cases[] = {
        {70000, false, FMERR_DISK_FULL, 0}, /* its low 16 bits would write 4,464 */
        {65536, false, FMERR_DISK_FULL, 0}, /* its low 16 bits are 0 */
        {65536, true, FMERR_DISK_FULL, 0},
        {65535, false, FMERR_OK, 65535},
        {65535, true, FMERR_OK, 65535},
    };
    for (uint32_t mode : {2u, 5u}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(c.length) + (c.byAtom ? " by atom" : " by message") + ", mode " +
                         std::to_string(mode));
            t.OpenData(t.ctx, "0123456789", mode);
            t.Atom(NothingLostTest::STREAM, FILEOP_SEEK_END);
            if (c.byAtom)
                t.AtomBytes(NothingLostTest::STREAM, 27, big.data(), c.length);
            else
                t.Msg(27, {NothingLostTest::STREAM, FmAddr(big.data()), c.length});
            EXPECT_EQ(c.code, t.ctx->resultCode);
            t.Atom(NothingLostTest::STREAM, FILEOP_CLOSE);
            std::string after = t.Data();
            EXPECT_EQ("0123456789", after.substr(0, 10));
            /* Text mode breaks long lines; only the count of x's matters. */
            EXPECT_EQ(c.written, (size_t)std::count(after.begin(), after.end(), 'x'));
        }
    }
}

void EveryCloseEndsTheFile(NothingLostTest &t)
{
    /* The other stream writes a line the writer still holds (no line end
     * yet), then its context closes by one of the ways. */
    const struct {
        const char *way;
        std::function<void(NothingLostTest &)> close;
    } ways[] = {
        {"atom 1", [](NothingLostTest &t) { t.Atom(OTHER, 1); }},
        {"message 1", [](NothingLostTest &t) { t.Msg(1, {OTHER, 0, 0}); }},
        {"atom 6 stopping the stream",
         [](NothingLostTest &t) {
             GetContext(OTHER)->resultCode = FMERR_FAILED;
             EXPECT_EQ(ATOM_FAILED, t.AtomNumber(OTHER, 6, CHECK_STOP).status);
         }},
        {"the client's end of the stream",
         [](NothingLostTest &) {
             uint32_t status = 0;
             StandIn_Notify(1, OTHER, &status);
         }},
        {"message 42 after a deferred close",
         [](NothingLostTest &t) {
             t.Msg(41, {1});
             t.Atom(OTHER, 1);
             EXPECT_NE(-1, FindContextSlot(OTHER));
             t.Msg(42, {});
         }},
        {"the print-status box's button",
         [](NothingLostTest &t) {
             DoPrintDialog(GetContext(OTHER), PRINT_BOX_OPEN, nullptr);
             t.Msg(41, {1});
             ASSERT_TRUE(StandIn_PressPrintBox());
             StandIn_Pump();
         }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        StreamContext *other = t.Other();
        t.OpenData(other, "", 4);
        t.AtomText(OTHER, 27, "held line");
        EXPECT_EQ("", t.Data());
        t.Clear();
        w.close(t);
        EXPECT_EQ(-1, FindContextSlot(OTHER));
        EXPECT_EQ(0u, DeferredCloseMode());
        EXPECT_EQ(0u, t.Data().rfind("held line", 0)) << t.Data();
        EXPECT_EQ(Strings{}, t.Logs());
        EXPECT_EQ(FMERR_OK, t.RenameFromElsewhere());
        std::filesystem::remove(t.folder.HostOf("MOVED.TXT"));
        t.Atom(11, 1);
    }
}

void AFailedCloseForgetsTheHandle(NothingLostTest &t)
{
    t.OpenData(t.ctx, "abc", 0);
    /* The handle closed behind the tool's back: its close fails. */
    _lclose((HFILE)t.ctx->fileHandle);
    t.Atom(NothingLostTest::STREAM, FILEOP_CLOSE);
    EXPECT_EQ(FMERR_FAILED, t.ctx->resultCode);
    EXPECT_EQ(0u, t.ctx->fileHandle);
    t.Clear();
    t.AtomNumber(NothingLostTest::STREAM, FILEOP_OPEN, 0);
    EXPECT_EQ(FMERR_OK, t.ctx->resultCode);
    EXPECT_EQ(Strings{}, t.Logs());
    t.Atom(NothingLostTest::STREAM, FILEOP_CLOSE);
    EXPECT_EQ(FMERR_OK, t.ctx->resultCode);

    /* A context that closes on such a handle has no code left to hold the
     * failure: it is logged. */
    StreamContext *other = t.Other();
    t.OpenData(other, "abc", 4);
    t.AtomText(OTHER, 27, "pending");
    _lclose((HFILE)other->fileHandle);
    t.Clear();
    t.Atom(OTHER, 1);
    EXPECT_EQ(Strings{"File not ended whole at close of stream: 9"}, t.Logs());
    EXPECT_EQ(-1, FindContextSlot(OTHER));
}

void ASecondBoxClosesTheFirst(NothingLostTest &t)
{
    StreamContext *other = t.Other();
    DoPrintDialog(t.ctx, PRINT_BOX_OPEN, nullptr);
    HWND first = printBox;
    ASSERT_NE(nullptr, first);
    t.Clear();
    StandIn_ClearRecords();
    DoPrintDialog(other, PRINT_BOX_OPEN, nullptr);
    HWND second = printBox;
    ASSERT_NE(nullptr, second);
    /* The first box went as kind 3 takes it away. */
    EXPECT_EQ(1, NothingLostTest::Received(40, 1, 0));
    EXPECT_EQ(Strings{"kind 1 target 8 msg 42"}, t.Lines("post: "));
    EXPECT_EQ(OTHER, boxStream);
    EXPECT_EQ(FmLow16(FmAddr(second)), t.Msg(40, {}));
    EXPECT_EQ(0, StandIn_WindowEnabled(StandIn_FrameWindow()));

    /* The button of the one box answers for the stream that opened it. */
    t.Clear();
    ASSERT_TRUE(StandIn_PressPrintBox());
    Strings events = t.Lines("send: kind 11 ");
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0u, events[0].rfind("target 8 msg 11 args 9 ", 0)) << events[0];
    EXPECT_EQ(0u, t.Msg(40, {}));
    EXPECT_EQ(1, StandIn_WindowEnabled(StandIn_FrameWindow()));
    EXPECT_FALSE(StandIn_PressPrintBox());
    StandIn_Pump();
}

void AGroupNeverHoldsAGroup(NothingLostTest &t)
{
    StreamContext *ctx = t.ctx;
    uint16_t txt = NothingLostTest::Type("TXT", "Text");
    uint16_t inner = NothingLostTest::Group("Inner", {txt});
    uint16_t outer = NothingLostTest::Group("Outer", {txt});
    ctx->groupId = outer;
    t.Clear();
    t.AtomNumber(NothingLostTest::STREAM, 14, inner); /* another group */
    t.AtomNumber(NothingLostTest::STREAM, 14, outer); /* itself */
    t.Msg(14, {NothingLostTest::STREAM, inner});
    EXPECT_EQ((Strings{"AddTypeToGroup:Type is a group: " + std::to_string(outer) + " | " + std::to_string(inner),
                       "AddTypeToGroup:Type is a group: " + std::to_string(outer) + " | " + std::to_string(outer),
                       "AddTypeToGroup:Type is a group: " + std::to_string(outer) + " | " + std::to_string(inner)}),
              t.Logs());
    EXPECT_EQ(std::vector<uint16_t>{txt}, NothingLostTest::Ids(FindTypeById(outer)->members));

    /* A member whose id has since come to name a group offers nothing. */
    uint16_t doc = NothingLostTest::Type("DOC", "Doc");
    uint16_t both = NothingLostTest::Group("Both", {doc, txt});
    UnregisterFileType(doc);
    EXPECT_EQ(doc, NothingLostTest::Group("Taken")); /* takes over doc's record */
    t.List({both});
    char *filter = ConstructFilter(ctx, FILTER_TYPES_ONLY);
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(std::string("Both\0*.TXT\0", 12), std::string(filter, 12));
    EXPECT_EQ('\0', filter[12]);
    Mem_Free("test", filter);
}

void TypeIdsNeverCollide(NothingLostTest &t)
{
    /* Every id but 0 once, then nothing more. */
    std::vector<uint16_t> ids;
    char ext[8];
    for (uint32_t i = 0; i < 0xFFFF; i++) {
        snprintf(ext, sizeof ext, "E%u", (unsigned)i);
        ids.push_back(NothingLostTest::Type(ext));
    }
    EXPECT_EQ(1, ids.front());
    EXPECT_EQ(0xFFFF, ids.back());
    t.Clear();
    EXPECT_EQ(0, NothingLostTest::Type("ONEMORE"));
    EXPECT_EQ(Strings{"RegisterFileType:No free type id!"}, t.Logs());
    EXPECT_STREQ("E0", FindTypeByExtension("e0")->extension);
    EXPECT_EQ(nullptr, FindTypeByExtension("ONEMORE"));

    /* A freed id is the one taken next; the lookups follow. */
    EXPECT_EQ(1, UnregisterFileType(700));
    EXPECT_EQ(nullptr, FindTypeByExtension("E699"));
    EXPECT_EQ(700, NothingLostTest::Type("NEW"));
    EXPECT_STREQ("NEW", FindTypeById(700)->extension);
    EXPECT_EQ(700, FindTypeByExtension("new")->id);
}

constexpr Row rows[] = {
    {"AppendOfNothingLeavesTheFile", AppendOfNothingLeavesTheFile},
    {"LengthsPastSixteenBitsWriteNothing", LengthsPastSixteenBitsWriteNothing},
    {"EveryCloseEndsTheFile", EveryCloseEndsTheFile},
    {"AFailedCloseForgetsTheHandle", AFailedCloseForgetsTheHandle},
    {"ASecondBoxClosesTheFirst", ASecondBoxClosesTheFirst},
    {"AGroupNeverHoldsAGroup", AGroupNeverHoldsAGroup},
    {"TypeIdsNeverCollide", TypeIdsNeverCollide},
};

class NothingLostRow : public NothingLostTest, public ::testing::WithParamInterface<Row> {};

TEST_P(NothingLostRow, Holds)
{
    GetParam().play(*this);
}

INSTANTIATE_TEST_SUITE_P(NothingLost, NothingLostRow, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace
