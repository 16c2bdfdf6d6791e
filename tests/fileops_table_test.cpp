/*
 * fileops_table_test.cpp: every file operation's main path, one row each,
 * played three ways that must leave the same world: by its code as data
 * (FileOperation), through the atom of that number, and through the
 * message of that number where one has a row. A wrong function in an
 * atom's or message's row, or an operand read another way, shows as a
 * different world; an operation of the table without a row here fails by
 * name.
 */
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "dispatch/dispatch.h"
#include "support/fileops_fixture.h"

namespace {

enum class Operand { None, Number, Text };

struct Row {
    uint16_t code;
    const char *what;
    std::function<void(FileOpsTest &)> setup;
    Operand operand;
    uint32_t number;
    const char *text;
    std::string world; /* as World() prints it */
};

enum class Way { Code, Atom, Message };

} // namespace

class FileOpsTable : public FileOpsTest {
public:
    using FileOpsTest::Append;
    using FileOpsTest::OpenWith;
    using FileOpsTest::Use;
    using FileOpsTest::folder;

    /* The files with their contents, the result code, where the open file
     * stands (it is closed here), and what read-all sent. */
    std::string World()
    {
        std::string world;
        for (const std::string &name : folder.EntryNames())
            world += name + "=" + folder.Contents(name) + " ";
        world += "result " + std::to_string(ctx->resultCode);
        if (ctx->fileHandle != 0) {
            world += " open at " + std::to_string(_llseek((HFILE)ctx->fileHandle, 0, FILE_CURRENT));
            _lclose((HFILE)ctx->fileHandle);
            ctx->fileHandle = 0;
        }
        for (const Bytes &sent : Received())
            world += " sent " + sent;
        return world;
    }

    std::string Play(const Row &row, Way way)
    {
        folder.Empty();
        ctx->resultCode = 0;
        row.setup(*this);
        StandIn_ClearRecords();
        Clear();
        FMVALUE text = FmAddr(row.text);
        FMVALUE length = row.text ? strlen(row.text) : 0;
        switch (way) {
        case Way::Code:
            /* A number as the atom carries it: big-endian bytes, with their
             * count (a count of 0 means no operand to read-all). */
            if (row.operand == Operand::Number) {
                const uint8_t bytes[4] = {(uint8_t)(row.number >> 24), (uint8_t)(row.number >> 16),
                                          (uint8_t)(row.number >> 8), (uint8_t)row.number};
                FileOperation(ctx, row.code, FmAddr(bytes), sizeof bytes);
            } else
                FileOperation(ctx, row.code, text, length);
            break;
        case Way::Atom:
            if (row.operand == Operand::Number)
                EXPECT_EQ(AtomNumber(STREAM, row.code, row.number).status, ATOM_DONE);
            else
                EXPECT_EQ(AtomBytes(STREAM, row.code, row.text, (uint32_t)length).status, ATOM_DONE);
            break;
        case Way::Message:
            if (row.operand == Operand::Number)
                Msg(row.code, {STREAM, row.number, 0});
            else
                Msg(row.code, {STREAM, text, length});
            break;
        }
        return World();
    }
};

namespace {

/* The messages of the table that carry out a file operation. */
std::set<uint16_t> MessagesWithAFileOperation()
{
    std::set<uint16_t> numbers;
    size_t n;
    const MsgFact *facts = MsgFacts(&n);
    for (size_t i = 0; i < n; i++)
        for (uint16_t m = facts[i].first; facts[i].name && m <= facts[i].last; m++)
            if (facts[i].args[1] == MsgArgument::Data && m != 1)
                numbers.insert(m);
    return numbers;
}

void PutFile(FileOpsTest &t, const char *name, const char *contents)
{
    FileOpsTable &table = static_cast<FileOpsTable &>(t);
    table.folder.Put(name, contents);
    table.Use(name);
}

void OpenTestFile(FileOpsTest &t, const char *contents, uint32_t mode)
{
    static_cast<FileOpsTable &>(t).OpenWith("F.TXT", contents, mode);
}

} // namespace

TEST_F(FileOpsTable, EveryOperationsMainPathAlikeByCodeAtomAndMessage)
{
    const Row rows[] = {
        {FILEOP_CREATE, "create", [](FileOpsTest &t) { static_cast<FileOpsTable &>(t).Use("N.TXT"); },
         Operand::None, 0, nullptr, "N.TXT= result 0"},
        {FILEOP_OPEN, "open for reading and writing", [](FileOpsTest &t) { PutFile(t, "O.TXT", "abc"); },
         Operand::Number, 2, nullptr, "O.TXT=abc result 0 open at 0"},
        {FILEOP_DELETE, "delete", [](FileOpsTest &t) { PutFile(t, "D.TXT", "x"); }, Operand::None, 0, nullptr,
         "result 0"},
        {FILEOP_RENAME, "rename", [](FileOpsTest &t) { PutFile(t, "R.TXT", "r"); }, Operand::Text, 0, "S.TXT",
         "S.TXT=r result 0"},
        {FILEOP_NOTHING, "nothing", [](FileOpsTest &t) { PutFile(t, "K.TXT", "k"); }, Operand::None, 0, nullptr,
         "K.TXT=k result 0"},
        {FILEOP_CLOSE, "close", [](FileOpsTest &t) { OpenTestFile(t, "abc", 2); }, Operand::None, 0, nullptr,
         "F.TXT=abc result 0"},
        {FILEOP_APPEND, "append at the start", [](FileOpsTest &t) { OpenTestFile(t, "abc", 2); }, Operand::Text, 0, "XY",
         "F.TXT=XYc result 0 open at 2"},
        {FILEOP_SEEK, "seek", [](FileOpsTest &t) { OpenTestFile(t, "abc", 2); }, Operand::Number, 1, nullptr,
         "F.TXT=abc result 0 open at 1"},
        {FILEOP_SEEK_END, "seek to the end", [](FileOpsTest &t) { OpenTestFile(t, "abc", 2); }, Operand::None, 0, nullptr,
         "F.TXT=abc result 0 open at 3"},
        {FILEOP_READ_ALL, "read two bytes and send them", [](FileOpsTest &t) { OpenTestFile(t, "abc", 0); },
         Operand::Number, 2, nullptr, "F.TXT=abc result 0 open at 2 sent ab"},
        {FILEOP_FLUSH, "flush the writer", [](FileOpsTest &t) {
             OpenTestFile(t, "", 5);
             static_cast<FileOpsTable &>(t).Append("line");
         },
         Operand::None, 0, nullptr, "F.TXT=line\r result 0 open at 5"}, /* a flush ends the line */
        {FILEOP_COPY, "copy", [](FileOpsTest &t) { PutFile(t, "C.TXT", "c"); }, Operand::Text, 0, "E.TXT",
         "C.TXT=c E.TXT=c result 0"},
    };

    /* Every operation of the table has its row. */
    std::set<uint16_t> played;
    for (const Row &row : rows)
        played.insert(row.code);
    size_t n;
    const FileOpFact *ops = FileOpFacts(&n);
    for (size_t i = 0; i < n; i++)
        EXPECT_TRUE(played.count(ops[i].code)) << "file operation " << ops[i].code << " (" << ops[i].name
                                               << ") has no row in this test";

    const std::set<uint16_t> messages = MessagesWithAFileOperation();
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + row.what);
        EXPECT_EQ(row.world, Play(row, Way::Code));
        EXPECT_EQ(row.world, Play(row, Way::Atom)) << "through atom " << row.code;
        if (messages.count(row.code)) {
            EXPECT_EQ(row.world, Play(row, Way::Message)) << "through message " << row.code;
        }
    }
}
