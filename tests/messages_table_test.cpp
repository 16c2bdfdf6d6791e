/*
 * messages_table_test.cpp: ToolMsgHandler as a whole, one row per message
 * form. Each row is played three times in the same prepared world: with its
 * arguments, with one more argument (which no message may read), and with
 * its last argument left out (which must act as that argument being 0,
 * unless the message tests the count). Streams 1 to 63 without any
 * argument, numbers without a row and the number above the last are
 * checked for every number.
 *
 * The world of each play: stream 7 open (lineWidth 60, typeId 2, groupId 3,
 * extension LOG, fileName MSG.TXT in a folder of its own), stream 8 open,
 * types TXT (1) and LOG (2) and the group Readable (3) holding TXT.
 */
#include "filetypes/filetypes.h"

#include "context/stream.h"
#include "context/table.h"
#include "support/folder_fixture.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dispatch/dispatch.h"
#include "fileops/fileops.h"

namespace {

using Strings = std::vector<std::string>;
using Args = std::vector<FMVALUE>;

/* An argument that no message reads: a wrong read shows as a crash or as
 * a difference from the play without it. */
constexpr FMVALUE EXTRA = 0x5A5A5A5A;

/* What a play leaves behind. */
struct Outcome {
    std::string result; /* the number, or the text at its address */
    uint32_t status;
    Strings lines;      /* the whole transcript of the message */
    std::string world;  /* the state the message may change */

    bool operator==(const Outcome &o) const
    {
        return result == o.result && status == o.status && lines == o.lines && world == o.world;
    }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    out << "result " << o.result << " status " << o.status << " world {" << o.world << "}";
    for (const std::string &l : o.lines)
        out << "\n  " << l;
    return out;
}

/* The tool's message rows, and the numbers first to last. */
std::vector<MsgFact> Facts()
{
    size_t n;
    const MsgFact *facts = MsgFacts(&n);
    return std::vector<MsgFact>(facts, facts + n);
}

std::set<uint16_t> Range(uint16_t first, uint16_t last)
{
    std::set<uint16_t> numbers;
    for (uint16_t m = first; m <= last; m++)
        numbers.insert(m);
    return numbers;
}

std::set<uint16_t> operator+(std::set<uint16_t> a, const std::set<uint16_t> &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

} // namespace

class MessagesTable : public FolderTest {
public:
    /* The rows' functions reach these through a reference. */
    using FolderTest::Path;
    using StreamTest::ctx;
    static constexpr uint32_t OTHER = 8;

    /* Texts and buffers that rows pass by address; they outlive each play. */
    char title[16] = "Title";
    char txt[4] = "TXT";
    char log[4] = "LOG";
    char md[4] = "MD";
    char description[16] = "Markdown";
    char newName[16] = "MSG2.TXT";
    char piece[16] = "Some text\r";
    char buffer[MAX_PATH] = {};
    char dir[MAX_PATH] = {};
    const uint8_t twoBytes[2] = {0x01, 0x02};
    const uint8_t seven = 0x07;

    /* A context does not own its open file: close what the last play left
     * open, or Windows keeps the file from being removed and opened again. */
    void CloseFiles()
    {
        for (int i = 0; i < CONTEXT_SLOTS; i++)
            if (ContextSlotStream(i) != 0 && ContextSlotContext(i)->fileHandle != 0)
                FileOperation(ContextSlotContext(i), FILEOP_CLOSE, 0, 0);
    }

    void TearDown() override
    {
        CloseFiles();
        FolderTest::TearDown();
    }

    /* Back to the prepared world. */
    void Prepare()
    {
        CloseFiles();
        SetDeferredClose(0);
        for (int i = 0; i < CONTEXT_SLOTS; i++)
            if (ContextSlotStream(i) != 0)
                CloseContextSilently(ContextSlotStream(i));
        ResetContextTable(); /* and the recorded stream */
        ResetTypeRegistryForTest();
        std::error_code error;
        for (const char *name : {"MSG.TXT", "MSG2.TXT"})
            std::filesystem::remove(HostOf(name), error);
        StandInDialogAnswer left;
        for (int dialog : {STANDIN_OPEN, STANDIN_SAVE, STANDIN_PRINT})
            while (StandIn_TakeDialogAnswer(dialog, &left)) {
            }

        ctx = Open(STREAM);
        Open(OTHER);
        EXPECT_EQ(1, RegisterFileType(0x100, "TXT", "Text Files"));
        EXPECT_EQ(2, RegisterFileType(0x100, "LOG", "Log Files"));
        EXPECT_EQ(3, RegisterFileType(FT_GROUP, nullptr, "Readable"));
        EXPECT_EQ(1, AddTypeToGroup(3, 1));
        ctx->lineWidth = 60;
        ctx->typeId = 2;
        ctx->groupId = 3;
        FmCopyText(ctx->extension, "LOG");
        FmCopyText(ctx->directory, Dir().c_str());
        FmCopyText(ctx->fileName, "MSG.TXT");
        FmCopyText(dir, Dir().c_str());
        memset(buffer, 0, sizeof buffer);
        FmCopyText(buffer, Path("A.TXT").c_str());
        Clear();
        StandIn_ClearRecords();
    }

    std::string World()
    {
        std::string w;
        for (uint32_t s : {STREAM, OTHER, 9u, 1000u}) {
            const StreamContext *c = GetContext(s);
            Clear(); /* GetContext logs a missing stream */
            w += "s" + std::to_string(s);
            if (!c) {
                w += ":- ";
                continue;
            }
            w += ":fwd " + std::to_string(c->forwardStream) + " width " + std::to_string(c->lineWidth) + " type " +
                 std::to_string(c->typeId) + " group " + std::to_string(c->groupId) + " code " +
                 std::to_string(c->resultCode) + " file " + c->directory + "|" + c->fileName + " copies " +
                 std::to_string(c->copies) + " list";
            for (uint16_t id : Ids(c->typeList))
                w += " " + std::to_string(id);
            w += "; ";
        }
        w += "defer " + std::to_string(DeferredCloseMode()) + "/" + std::to_string(DeferredCloseStream()) + " types";
        for (uint16_t id = 1; id <= 5; id++)
            if (const FileTypeEntry *r = FindTypeById(id))
                w += " " + std::to_string(id) + (r->extension[0] ? r->extension : r->description);
        if (const FileTypeEntry *g = FindTypeById(3)) {
            w += " members";
            for (uint16_t id : Ids(g->members))
                w += " " + std::to_string(id);
        }
        std::error_code error;
        w += std::filesystem::exists(HostOf("MSG.TXT"), error) ? " MSG.TXT" : "";
        w += std::filesystem::exists(HostOf("MSG2.TXT"), error) ? " MSG2.TXT" : "";
        return w;
    }

    /* Plays one message in the prepared world, after the row's setup. */
    Outcome Play(const std::function<void(MessagesTable &)> &setup, uint16_t message, const Args &args,
                 bool resultIsText)
    {
        Prepare();
        if (setup)
            setup(*this);
        Clear();
        Outcome o{};
        uint32_t status = 99;
        FMVALUE r = StandIn_SendToolMessage(message, args.empty() ? nullptr : args.data(), args.size(), &status);
        o.result = resultIsText && r != 0 ? std::string("\"") + FmPtr<const char>(r) + "\"" : std::to_string(r);
        o.status = status;
        o.lines = lines;
        o.world = World();
        return o;
    }

    FMVALUE A(const void *p) const { return FmAddr(p); }

    static std::vector<uint16_t> Ids(const TypeListNode *head)
    {
        std::vector<uint16_t> ids;
        for (const TypeListNode *node = head; node; node = node->next)
            ids.push_back(node->typeId);
        return ids;
    }
};

Strings LogsOf(const Outcome &o)
{
    Strings logs;
    for (const std::string &l : o.lines)
        if (l.rfind("log: ", 0) == 0)
            logs.push_back(l.substr(5));
    return logs;
}

struct Row {
    const char *what;
    uint16_t message;
    std::function<Args(MessagesTable &)> args;
    std::string result;    /* as Outcome::result */
    Strings logs;          /* the log lines of the play with all arguments */
    std::function<void(MessagesTable &)> setup;
    /* A message that tests the count: what the world holds without the last
     * argument, "" when it must equal the play with that argument 0. */
    std::string fewWorld = "";
    bool resultIsText = false;
};

TEST_F(MessagesTable, EveryMessageWithTooFewExactAndExtraArguments)
{
    const uint32_t S = STREAM;
    auto mode = [](FMVALUE m) { return [m](MessagesTable &) { SetDeferredClose(m); }; };
    auto code = [](uint16_t c) { return [c](MessagesTable &t) { t.ctx->resultCode = c; }; };
    auto answer = [](int dialog, const char *name) {
        return [dialog, name](MessagesTable &t) {
            StandInDialogAnswer a{};
            a.copies = 2;
            if (name)
                FmCopyText(a.path, t.Path(name).c_str());
            StandIn_QueueDialogAnswer(dialog, &a);
        };
    };
    auto openFile = [](MessagesTable &t) {
        FileOperation(t.ctx, FILEOP_CREATE, 0, 0);
        FileOperation(t.ctx, FILEOP_OPEN, 4, 0);
    };
    auto listBoth = [](MessagesTable &t) {
        AddTypeToContext(t.ctx, 1);
        AddTypeToContext(t.ctx, 2);
    };

    /* The prepared world as World() shows it, to write the few-argument
     * expectations of the rows that test the count. */
    Prepare();
    const std::string prepared = World();
    auto with = [&](const std::string &from, const std::string &to) {
        std::string w = prepared;
        size_t at = w.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? w : w.replace(at, from.size(), to);
    };

    const std::vector<Row> rows = {
        /* Stream management. */
        {"forward", 0, [&](MessagesTable &) { return Args{S, 9}; }, "9", {}},
        {"forward a stream without context", 0, [&](MessagesTable &) { return Args{77, 9}; }, "0",
         {"Failing GetContext -- No context for stream 77", "Invalid SID for message: 0"}},
        {"box", 40, [](MessagesTable &) { return Args{}; }, "0", {}},
        {"defer on", 41, [](MessagesTable &) { return Args{1}; }, "0", {}},
        {"end deferral", 42, [](MessagesTable &) { return Args{}; }, "0", {},
         [](MessagesTable &) { SetDeferredClose(1), CloseOrRecord(OTHER); }},
        /* Messages on a stream. */
        {"close", 1, [&](MessagesTable &) { return Args{S, 7, 0}; }, "0", {}},
        {"close deferred: its own stream", 1, [&](MessagesTable &) { return Args{S, 7, 0}; }, "0", {}, mode(1)},
        {"close deferred: the operand's stream", 1, [&](MessagesTable &t) { return Args{S, t.A(&t.seven), 1}; },
         "0", {}, mode(1)},
        {"nothing", 2, [&](MessagesTable &) { return Args{S}; }, "0", {}},
        {"set item", 3, [&](MessagesTable &) { return Args{S, 12, 80, 0}; }, "0", {}},
        {"set item from two bytes", 3, [&](MessagesTable &t) { return Args{S, 12, t.A(t.twoBytes), 2}; }, "0", {}},
        {"get item", 4, [&](MessagesTable &) { return Args{S, 12}; }, "60", {}},
        {"event", 5, [&](MessagesTable &) { return Args{S, 3}; }, "0", {}},
        {"result 0", 6, [&](MessagesTable &) { return Args{S}; }, "0", {}, code(0)},
        {"result 1", 6, [&](MessagesTable &) { return Args{S}; }, "1", {}, code(1)},
        {"result 5", 6, [&](MessagesTable &) { return Args{S}; }, "5", {}, code(5)},
        {"add type", 7, [&](MessagesTable &) { return Args{S, 1}; }, "0", {}, {},
         with("list;", "list 2;")},
        {"delete type", 8, [&](MessagesTable &) { return Args{S, 1}; }, "0", {}, listBoth,
         with("list;", "list 1;")},
        {"add masked", 9, [&](MessagesTable &) { return Args{S}; }, "0", {}},
        {"remove masked", 10, [&](MessagesTable &) { return Args{S}; }, "0", {}, listBoth},
        {"register group", 11, [&](MessagesTable &) { return Args{S, 1}; }, "0", {}},
        {"unregister", 12, [&](MessagesTable &) { return Args{S, 1}; }, "0", {}, {},
         with(" 2LOG", "")},
        {"nothing", 13, [&](MessagesTable &) { return Args{S}; }, "0", {}},
        {"add to group", 14, [&](MessagesTable &) { return Args{S, 1}; }, "0",
         {"AddTypeToGroup:Group already contains type: 3 | 1"}, {}, with("members 1", "members 2 1")},
        {"delete from group", 15, [&](MessagesTable &) { return Args{S, 1}; }, "0", {}, {},
         prepared /* typeId 2, which the group lacks */},
        {"select by extension", 16, [&](MessagesTable &t) { return Args{S, t.A(t.txt)}; }, "0", {}},
        {"open dialog", 17, [&](MessagesTable &t) { return Args{S, t.A(t.title)}; }, "0", {},
         answer(STANDIN_OPEN, "B.TXT")},
        {"save dialog", 18, [&](MessagesTable &t) { return Args{S, t.A(t.title)}; }, "0", {},
         answer(STANDIN_SAVE, "C.TXT")},
        {"nothing", 19, [&](MessagesTable &) { return Args{S}; }, "0", {}},
        {"print dialog", 20, [&](MessagesTable &t) { return Args{S, 0, t.A(t.title)}; }, "0", {},
         answer(STANDIN_PRINT, nullptr)},
        {"create", 21, [&](MessagesTable &) { return Args{S, 0, 0}; }, "0", {}},
        {"open", 22, [&](MessagesTable &) { return Args{S, 4, 0}; }, "0", {},
         [](MessagesTable &t) { FileOperation(t.ctx, FILEOP_CREATE, 0, 0); }},
        {"delete", 23, [&](MessagesTable &) { return Args{S, 0, 0}; }, "0", {},
         [](MessagesTable &t) { FileOperation(t.ctx, FILEOP_CREATE, 0, 0); }},
        {"rename", 24, [&](MessagesTable &t) { return Args{S, t.A(t.newName), 0}; }, "0", {},
         [](MessagesTable &t) { FileOperation(t.ctx, FILEOP_CREATE, 0, 0); }},
        {"no operation", 25, [&](MessagesTable &) { return Args{S, 0, 0}; }, "0", {}},
        {"close file", 26, [&](MessagesTable &) { return Args{S, 0, 0}; }, "0", {}, openFile},
        {"append", 27, [&](MessagesTable &t) { return Args{S, t.A(t.piece), 10}; }, "0", {}, openFile},
        {"seek", 28, [&](MessagesTable &) { return Args{S, 2, 0}; }, "0", {}, openFile},
        {"seek to the end", 29, [&](MessagesTable &) { return Args{S, 0, 0}; }, "0", {}, openFile},
        {"nothing", 30, [&](MessagesTable &) { return Args{S}; }, "0", {}},
        {"nothing", 31, [&](MessagesTable &) { return Args{S}; }, "0", {}},
        {"unregister the context's types", 38, [&](MessagesTable &) { return Args{S}; }, "0", {}, listBoth},
        {"flush", 39, [&](MessagesTable &) { return Args{S, 0, 0}; }, "0", {}, openFile},
        /* Messages without a stream. */
        {"open into a buffer", 64,
         [&](MessagesTable &t) { return Args{t.A(t.dir), t.A(t.buffer), t.A(t.title), 0, 0x100}; },
         "\"" + Path("D.TXT") + "\"", {}, answer(STANDIN_OPEN, "D.TXT"), "", true},
        {"save and create", 65,
         [&](MessagesTable &t) { return Args{t.A(t.dir), t.A(t.buffer), t.A(t.title), 0, 0x100, 0}; },
         "\"" + Path("MSG.TXT") + "\"", {}, answer(STANDIN_SAVE, "MSG.TXT"), "", true},
        {"register", 66, [&](MessagesTable &t) { return Args{0x100, t.A(t.md), t.A(t.description)}; },
         "4", {}},
        {"unregister by id", 67, [&](MessagesTable &) { return Args{2}; }, "1", {}},
        {"print without a stream", 68, [&](MessagesTable &) { return Args{0}; }, "0", {},
         answer(STANDIN_PRINT, nullptr)},
        {"find by extension", 69, [&](MessagesTable &t) { return Args{t.A(t.log)}; }, "2", {}},
        {"extension of an id", 70, [&](MessagesTable &) { return Args{1}; }, "\"TXT\"", {}, {}, "", true},
        {"save on a path", 71, [&](MessagesTable &t) { return Args{t.A(t.buffer), t.A(t.title)}; },
         "\"" + Path("E.TXT") + "\"", {}, answer(STANDIN_SAVE, "E.TXT"), "", true},
    };

    /* Every message that does something has its row here. */
    std::set<uint16_t> played;
    for (const Row &row : rows)
        played.insert(row.message);
    for (const MsgFact &f : Facts())
        for (uint16_t m = f.first; f.name && m <= f.last; m++)
            EXPECT_TRUE(played.count(m)) << "message " << m << " (" << f.name << ") has no row in this test";

    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.message) + " " + row.what);
        Args args = row.args(*this);
        Outcome exact = Play(row.setup, row.message, args, row.resultIsText);
        EXPECT_EQ(row.result, exact.result);
        bool noStream = !row.logs.empty() && row.logs.back().rfind("Invalid SID", 0) == 0;
        EXPECT_EQ(noStream ? 2u : 0u, exact.status);
        EXPECT_EQ(row.logs, LogsOf(exact));

        Args extra = args;
        extra.push_back(EXTRA);
        EXPECT_EQ(exact, Play(row.setup, row.message, extra, row.resultIsText)) << "with an extra argument";

        /* A stream message without its stream is the other test's. */
        if (args.size() < (row.message >= 1 && row.message <= 39 ? 2u : 1u))
            continue;
        Args few(args.begin(), args.end() - 1);
        Outcome fewer = Play(row.setup, row.message, few, row.resultIsText);
        if (!row.fewWorld.empty()) {
            EXPECT_EQ(row.fewWorld, fewer.world) << "without the last argument";
            continue;
        }
        Args zero = few;
        zero.push_back(0);
        EXPECT_EQ(Play(row.setup, row.message, zero, row.resultIsText), fewer) << "without the last argument";
    }
}

/* Every number of a row that needs a stream (1 to 63 but 40 to 42) needs
 * it in argument 0; every number without a row, and the first number past
 * the table, answers 0 with status 0 and leaves everything as it was. */
TEST_F(MessagesTable, StreamsAndNumbersWithoutARow)
{
    std::set<uint16_t> withRow, onStreams;
    for (const MsgFact &f : Facts())
        for (uint16_t m = f.first; m <= f.last; m++) {
            if (f.name)
                withRow.insert(m);
            if (f.stream)
                onStreams.insert(m);
        }
    EXPECT_EQ(onStreams, (Range(1, 39) + Range(43, 63)));
    Prepare();
    const std::string prepared = World();
    for (uint16_t m = 0; m <= MsgRowLimit(); m++) {
        SCOPED_TRACE(m);
        bool onStream = onStreams.count(m) != 0;
        if (onStream) {
            Outcome none = Play({}, m, {}, false);
            EXPECT_EQ("0", none.result);
            EXPECT_EQ(2u, none.status);
            EXPECT_EQ(Strings{"log: Invalid SID for message: " + std::to_string(m)}, none.lines);
            EXPECT_EQ(prepared, none.world);
            Outcome missing = Play({}, m, {77, 1, 2}, false);
            EXPECT_EQ("0", missing.result);
            EXPECT_EQ(2u, missing.status);
            EXPECT_EQ((Strings{"log: Failing GetContext -- No context for stream 77",
                               "log: Invalid SID for message: " + std::to_string(m)}),
                      missing.lines);
        }
        if (withRow.count(m))
            continue;
        for (const Args &args : {Args{}, Args{STREAM}, Args{STREAM, 1, 2, 3, 4, 5, 6, 7}}) {
            if (onStream && args.empty())
                continue;
            Outcome o = Play({}, m, args, false);
            EXPECT_EQ("0", o.result) << args.size();
            EXPECT_EQ(0u, o.status) << args.size();
            EXPECT_TRUE(o.lines.empty()) << o;
            EXPECT_EQ(prepared, o.world);
        }
    }
    /* Only the low 16 bits of the number count. */
    Prepare();
    EXPECT_EQ(60u, Msg(0x10004, {STREAM, 12}));
}

/* Message 0 without arguments asks the client for a stream; the stream
 * and the client's status are the message's. */
TEST_F(MessagesTable, MessageZeroWithoutArgumentsOpensTheClientsNewStream)
{
    Outcome o = Play({}, 0, {}, false);
    EXPECT_EQ("1000", o.result);
    EXPECT_EQ(0u, o.status);
    EXPECT_EQ(Strings{"send: kind 1 target 32 msg 6 args"}, o.lines);
    EXPECT_NE(std::string::npos, o.world.find("s1000:fwd 0")) << o;
}

/* Message 69 finds plain types only; message 70 answers 0 for an id that
 * is not registered, also one a list still holds. */
TEST_F(MessagesTable, TypeQueriesAnswerZeroForGroupsAndUnregisteredIds)
{
    Prepare();
    /* A group that takes over the record of an unregistered type keeps its
     * extension. */
    ASSERT_EQ(4, RegisterFileType(0x100, "OLD", "Old"));
    ASSERT_EQ(1, UnregisterFileType(4));
    ASSERT_EQ(4, RegisterFileType(FT_GROUP, nullptr, "Group"));
    ASSERT_STREQ("OLD", FindTypeById(4)->extension);
    uint32_t status;
    EXPECT_EQ(0u, Msg(69, {FmAddr("OLD")}, &status));
    EXPECT_EQ(2u, Msg(69, {FmAddr("log")}, &status));
    AddTypeToContext(ctx, 2);
    ASSERT_EQ(1, UnregisterFileType(2));
    EXPECT_EQ(0u, Msg(69, {FmAddr("LOG")}, &status));
    EXPECT_EQ(0u, Msg(70, {2}, &status));
    EXPECT_EQ(0u, Msg(70, {60}, &status));
    EXPECT_EQ(0u, status);
}
