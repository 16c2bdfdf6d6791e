/*
 * fileops_test.cpp: the operations on a stream's file through atoms 21 to
 * 29, 37, 39 and 42 and messages 21 to 29 and 39, on real files in a
 * fresh folder. The same cases run natively and on the Windows build under
 * Wine; the cases that only the native layer can show are in
 * fileops_native_test.cpp, the system's faults in the table of
 * iofail_native_test.cpp, the answers as Windows gives them (long paths,
 * devices, odd names, sharing) in fileops_answers_test.cpp, and the text
 * writer's cases in writer_test.cpp.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/items.h"

#include "fileops/fileops.h"
#include "support/fileops_fixture.h"

namespace {

/* ---- operations -------------------------------------------------------- */

TEST_F(FileOpsTest, CreateMakesAnEmptyOrExtendedFileAndLeavesItClosed)
{
    folder.Put("A.TXT", "old contents");
    Use("A.TXT");
    EXPECT_EQ(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_EQ(folder.Contents("A.TXT"), "");
    EXPECT_EQ(ctx->fileHandle, 0u);
    Set(19, 1000);
    EXPECT_EQ(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_EQ(folder.Contents("A.TXT"), Bytes(1000, '\0'));
    /* Not open: an append fails. */
    EXPECT_EQ(Append("x"), FMERR_FAILED);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Can't append with no file open (stream): 7"});
}

/* A negative size cannot be reached: 4, and no file remains. */
TEST_F(FileOpsTest, CreateWithNegativeSizeFailsAndRemovesTheFile)
{
    Use("N.TXT");
    Set(19, 0xFFFFFFFF);
    EXPECT_EQ(Op(FILEOP_CREATE), FMERR_DISK_FULL);
    EXPECT_FALSE(folder.Exists("N.TXT"));
}

struct OpenModeCase {
    uint32_t mode;
    bool writes;
    uint32_t textMode;
};

const OpenModeCase openModeCases[] = {
    {0, false, 0}, {1, true, 0}, {2, true, 0}, {3, false, 1},
    {4, true, 1},  {5, true, 1}, {6, false, 1}, {0x10001, true, 0}, /* low 16 bits */
};

TEST_F(FileOpsTest, OpenModesKeepContentsAndSetTextMode)
{
    for (const OpenModeCase &c : openModeCases) {
        SCOPED_TRACE(c.mode);
        OpenWith("M.TXT", "abcdef", c.mode);
        EXPECT_EQ(ctx->textMode, c.textMode);
        ctx->textMode = 0;
        Append("XY");
        EXPECT_EQ(ctx->resultCode, c.writes ? FMERR_OK : FMERR_DISK_FULL);
        EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        EXPECT_EQ(folder.Contents("M.TXT"), c.writes ? "XYcdef" : "abcdef");
    }
}

TEST_F(FileOpsTest, OpenWhileOpenAndFailedOpens)
{
    OpenWith("A.TXT", "a", 0);
    uint32_t handle = ctx->fileHandle;
    EXPECT_EQ(Op(FILEOP_OPEN, 4), FMERR_FAILED);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Stream already has open file: 7"});
    EXPECT_EQ(ctx->fileHandle, handle);
    EXPECT_EQ(ctx->textMode, 0u);
    Op(FILEOP_CLOSE);
    /* A failed open leaves no handle but the mode's textMode. */
    for (uint32_t mode : {0, 1, 2, 3, 4, 5, 6}) {
        Use("MISSING.TXT");
        EXPECT_EQ(Op(FILEOP_OPEN, mode), FMERR_FILE_NOT_FOUND);
        EXPECT_EQ(ctx->fileHandle, 0u);
        EXPECT_EQ(ctx->textMode, mode >= 3 ? 1u : 0u);
    }
}

/* A file the stream wrote as text and then opens to read: close and flush
 * of a file opened for reading only write nothing and answer 0, whatever
 * the writer did for the stream before; the stream goes on. A file opened
 * for writing and not appended to is left as it was as well. */
TEST_F(FileOpsTest, AFileReadBackInTextModeClosesCleanly)
{
    struct {
        uint32_t mode;
        Bytes after; /* the file once read back and closed */
    } cases[] = {
        {0, "line one\r"}, {3, "line one\r"}, {6, "line one\r"}, {9, "line one\r"},
        /* Opened to write but never appended to: left as it was too (a
         * line end from the flush would go over its first bytes). */
        {4, "line one\r"},
        {5, "line one\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        folder.Put("T.TXT", "");
        Use("T.TXT");
        ASSERT_EQ(Op(FILEOP_OPEN, 4), FMERR_OK);
        Append("line one");
        ASSERT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        ASSERT_EQ(folder.Contents("T.TXT"), "line one\r");

        ASSERT_EQ(Op(FILEOP_OPEN, c.mode), FMERR_OK);
        ctx->textMode = 1; /* as modes 3 and up set it */
        Op(FILEOP_READ_ALL);
        EXPECT_EQ(Op(FILEOP_FLUSH), FMERR_OK);
        EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        ASSERT_EQ(AtomNumber(STREAM, 6, CHECK_SHOW | CHECK_STOP).value, 0u); /* the stream goes on */
        EXPECT_EQ(folder.Contents("T.TXT"), c.after);
        EXPECT_TRUE(Lines("box: ").empty());
    }
}

/* The rows of the error mapping that the system produces for real. */
TEST_F(FileOpsTest, ErrorsMapToResultCodes)
{
    std::filesystem::create_directory(folder.HostOf("SUB"));
    struct {
        const char *what;
        uint16_t code;
        const char *name;
        uint32_t mode;
        uint16_t result;
    } cases[] = {
        {"open a missing file", FILEOP_OPEN, "NONE.TXT", 0, FMERR_FILE_NOT_FOUND},
        {"delete a missing file", FILEOP_DELETE, "NONE.TXT", 0, FMERR_FILE_NOT_FOUND},
        {"create in a missing folder", FILEOP_CREATE, "NODIR\\A.TXT", 0, FMERR_PATH_NOT_FOUND},
        {"open a folder", FILEOP_OPEN, "SUB", 0, FMERR_ACCESS_DENIED},
        {"create over a folder", FILEOP_CREATE, "SUB", 0, FMERR_ACCESS_DENIED},
        {"delete a folder", FILEOP_DELETE, "SUB", 0, FMERR_ACCESS_DENIED},
        {"rename a missing file", FILEOP_RENAME, "NONE.TXT", 0, FMERR_FILE_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.name);
        uint16_t result = c.code == FILEOP_OPEN ? Op(c.code, c.mode)
                          : c.code == FILEOP_RENAME ? OpName(c.code, "NEW.TXT")
                                                    : Op(c.code);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ctx->fileHandle, 0u);
    }
    /* The numbers that no operation here can produce. */
    const std::pair<FMVALUE, uint16_t> table[] = {{2, 5}, {3, 6}, {5, 10}, {25, 8}, {27, 8}, {29, 9}, {30, 8},
                                                  {31, 8}, {80, 7}, {0, 2}, {32, 2}, {112, 2}, {65538, 2}};
    for (const auto &[error, code] : table)
        EXPECT_EQ(ResultFromError(error), code) << error;
}

TEST_F(FileOpsTest, DeleteRemovesTheFile)
{
    folder.Put("D.TXT", "x");
    Use("D.TXT");
    EXPECT_EQ(Op(FILEOP_DELETE), FMERR_OK);
    EXPECT_FALSE(folder.Exists("D.TXT"));
}

TEST_F(FileOpsTest, RenameNeverReplacesAndCopyDoes)
{
    folder.Put("A.TXT", "first");
    folder.Put("B.TXT", "second");
    Use("A.TXT");
    EXPECT_EQ(OpName(FILEOP_RENAME, "B.TXT"), FMERR_FAILED);
    EXPECT_EQ(folder.Contents("A.TXT"), "first");
    EXPECT_EQ(folder.Contents("B.TXT"), "second");

    EXPECT_EQ(OpName(FILEOP_RENAME, "C.TXT"), FMERR_OK);
    EXPECT_FALSE(folder.Exists("A.TXT"));
    EXPECT_EQ(folder.Contents("C.TXT"), "first");
    EXPECT_STREQ(ctx->fileName, "A.TXT"); /* unchanged */

    Use("C.TXT");
    EXPECT_EQ(OpName(FILEOP_COPY, "B.TXT"), FMERR_OK);
    EXPECT_EQ(folder.Contents("B.TXT"), "first");
    EXPECT_EQ(folder.Contents("C.TXT"), "first");
    /* A failed copy leaves its code, as every other operation does. */
    Use("NONE.TXT");
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("X.TXT"), 0), FMERR_FILE_NOT_FOUND);
    EXPECT_EQ(ctx->resultCode, FMERR_FILE_NOT_FOUND);
    EXPECT_FALSE(folder.Exists("X.TXT"));
}

TEST_F(FileOpsTest, SeekPastTheEndThenAppend)
{
    OpenWith("S.BIN", "abc", 2);
    EXPECT_EQ(Op(FILEOP_SEEK, 10), FMERR_OK);
    Append("Z");
    EXPECT_EQ(Op(FILEOP_SEEK_END), FMERR_OK);
    Append("E");
    /* A negative offset fails and keeps the position. */
    EXPECT_EQ(Op(FILEOP_SEEK, 0x80000000u), FMERR_FAILED);
    Append("!");
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("S.BIN"), Bytes("abc\0\0\0\0\0\0\0ZE!", 13));
}

TEST_F(FileOpsTest, ReadAllSendsTheFileOrItsStart)
{
    OpenWith("R.TXT", Bytes("ab\0cd", 5), 0);
    struct {
        int count; /* -1: no data */
        uint16_t answer;
        Bytes sent;
    } cases[] = {{-1, 0, Bytes("ab\0cd", 5)}, {0, 0, Bytes("ab\0cd", 5)}, {3, 0, Bytes("ab\0", 3)},
                 {5, 0, Bytes("ab\0cd", 5)}, {6, 2, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        StandIn_ClearRecords();
        uint8_t count = (uint8_t)c.count;
        uint16_t answer = FileOperation(ctx, FILEOP_READ_ALL, FmAddr(&count), c.count < 0 ? 0 : 1);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(ctx->resultCode, c.answer);
        EXPECT_EQ(Received(), answer ? std::vector<Bytes>{} : std::vector<Bytes>{c.sent});
    }
    EXPECT_EQ(Lines("send: ")[0], "kind 1 target 4 msg 1 args 7 \"ab\\x00cd\" 5 14 0");
    /* Through the atom, the position is left after what was read. */
    AtomNumber(STREAM, FILEOP_READ_ALL, 2);
    char rest[8] = {};
    EXPECT_EQ(_lread((HFILE)ctx->fileHandle, rest, sizeof rest), 3u);
    EXPECT_EQ(Bytes(rest, 3), Bytes("\0cd", 3));
    Op(FILEOP_CLOSE);
    /* An empty file sends a message with count 0. */
    OpenWith("E.TXT", "", 0);
    StandIn_ClearRecords();
    Op(FILEOP_READ_ALL);
    EXPECT_EQ(Received(), std::vector<Bytes>{""});
    Op(FILEOP_CLOSE);
}

/* A count is the client's to choose, up to 0xFFFFFFFF: one larger than the
 * file is refused before any block is taken for it, with the position at
 * the end as a read of the whole file leaves it. */
/* Offsets and sizes at the bounds of a LONG, through the message form (the
 * number itself, length 0), on a sparse file of `size` bytes opened for
 * reading and writing. A position from 2 GB on is a negative LONG but not
 * HFILE_ERROR: seeking to the end of such a file succeeds, as on Windows;
 * at 4 GB - 1 the answer reads as HFILE_ERROR and the seek fails. Read all
 * of a file of 2 GB or more fails without a block (none of 1 GB or more
 * is given) and leaves 2. */
TEST_F(FileOpsTest, SeeksAndReadAllAtTheBoundsOfALong)
{
    const struct {
        uint64_t size;
        uint16_t code;
        uint32_t number;
        uint16_t answer;
        uint16_t resultCode;
        uint32_t position; /* afterwards, as _llseek's 32 bits */
    } cases[] = {
        {10, FILEOP_SEEK, 0x7FFFFFFF, FMERR_OK, FMERR_OK, 0x7FFFFFFF},
        {10, FILEOP_SEEK, 0x80000000, FMERR_FAILED, FMERR_FAILED, 0},
        {10, FILEOP_SEEK, 0xFFFFFFFF, FMERR_FAILED, FMERR_FAILED, 0},
        {0x7FFFFFFF, FILEOP_SEEK_END, 0, FMERR_OK, FMERR_OK, 0x7FFFFFFF},
        {0x80000000, FILEOP_SEEK_END, 0, FMERR_OK, FMERR_OK, 0x80000000},
        {0xFFFFFFFE, FILEOP_SEEK_END, 0, FMERR_OK, FMERR_OK, 0xFFFFFFFE},
        {0xFFFFFFFF, FILEOP_SEEK_END, 0, FMERR_FAILED, FMERR_FAILED, 0xFFFFFFFF},
        {0x80000000, FILEOP_READ_ALL, 0, FMERR_FAILED, FMERR_FAILED, 0},
        {0xFFFFFFFE, FILEOP_READ_ALL, 0, FMERR_FAILED, FMERR_FAILED, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", operation " + std::to_string(c.code) + ", " +
                     std::to_string(c.number));
        folder.Put("BIG.BIN", "");
        std::filesystem::resize_file(folder.HostOf("BIG.BIN"), c.size);
        Use("BIG.BIN");
        ASSERT_EQ(Op(FILEOP_OPEN, 2), FMERR_OK);
        EXPECT_EQ(FileOperation(ctx, c.code, c.number, 0), c.answer);
        EXPECT_EQ(ctx->resultCode, c.resultCode);
        EXPECT_EQ((uint32_t)_llseek((HFILE)ctx->fileHandle, 0, FILE_CURRENT), c.position);
        EXPECT_EQ(Received(), std::vector<Bytes>{});
        ASSERT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    }
}

/* createSize is a signed 32-bit size: up to 2 GB - 1 the file is made
 * that long (sparse) with a 0 as its last byte; a negative size cannot be
 * reached, answers 4 and leaves no file. */
TEST_F(FileOpsTest, CreateSizesAtTheBoundsOfALong)
{
    const struct {
        uint32_t createSize;
        uint16_t answer;
        bool made;
    } cases[] = {
        {1, FMERR_OK, true},
        {0x7FFFFFFF, FMERR_OK, true},
        {0x80000000, FMERR_DISK_FULL, false},
        {0x80000001, FMERR_DISK_FULL, false},
        {0xFFFFFFFF, FMERR_DISK_FULL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.createSize);
        Use("C.BIN");
        Set(19, c.createSize);
        EXPECT_EQ(Op(FILEOP_CREATE), c.answer);
        ASSERT_EQ(folder.Exists("C.BIN"), c.made);
        if (c.made) {
            EXPECT_EQ(std::filesystem::file_size(folder.HostOf("C.BIN")), c.createSize);
            std::filesystem::remove(folder.HostOf("C.BIN"));
        }
    }
}

TEST_F(FileOpsTest, ReadAllRefusesACountPastTheFileBeforeAllocating)
{
    OpenWith("R.TXT", "abcde", 0);
    struct {
        uint32_t count;
        uint16_t answer;
        uint32_t allocations;
    } cases[] = {{0, 0, 1}, {5, 0, 1}, {6, 2, 0}, {0x3FFFFFFF, 2, 0}, {0x40000000, 2, 0}, {0xFFFFFFFF, 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        StandIn_ClearRecords();
        const uint8_t data[4] = {(uint8_t)(c.count >> 24), (uint8_t)(c.count >> 16), (uint8_t)(c.count >> 8),
                                 (uint8_t)c.count};
        uint32_t before = StandIn_AllocationCount();
        EXPECT_EQ(FileOperation(ctx, FILEOP_READ_ALL, FmAddr(data), 4), c.answer);
        EXPECT_EQ(StandIn_AllocationCount() - before, c.allocations);
        EXPECT_EQ(ctx->resultCode, c.answer);
        EXPECT_EQ(Received(), c.answer ? std::vector<Bytes>{} : std::vector<Bytes>{"abcde"});
        EXPECT_EQ(_llseek((HFILE)ctx->fileHandle, 0, FILE_CURRENT), 5);
    }
    Op(FILEOP_CLOSE);
}

TEST_F(FileOpsTest, EveryOperationWithoutAnOpenFile)
{
    struct {
        uint16_t code;
        FMVALUE answer;
        uint16_t resultCode;
        const char *log;
    } cases[] = {
        {FILEOP_CLOSE, 2, 2, "Stream has no open file: 7"},
        {FILEOP_APPEND, 2, 2, "Can't append with no file open (stream): 7"},
        {FILEOP_SEEK, 2, 2, nullptr},
        {FILEOP_SEEK_END, 2, 2, nullptr},
        {FILEOP_READ_ALL, 2, 2, nullptr},
        {FILEOP_FLUSH, 2, 2, "Stream has no open file: 7"},
        {FILEOP_NOTHING, 0, 0, nullptr},
        {30, 2, 2, "No such file operation: 30"},
        {0xFFFF, 2, 2, "No such file operation: 65535"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        Clear();
        EXPECT_EQ(FileOperation(ctx, c.code, FmAddr("ab"), 2), c.answer);
        EXPECT_EQ(ctx->resultCode, c.resultCode);
        EXPECT_EQ(Logs(), c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    }
    EXPECT_TRUE(Received().empty());
}

TEST_F(FileOpsTest, CloseTwice)
{
    OpenWith("A.TXT", "", 1);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_FAILED);
    EXPECT_EQ(Logs(), std::vector<std::string>{"Stream has no open file: 7"});
}

/* Messages pass numbers as the operand itself. */
TEST_F(FileOpsTest, MessagesCarryOutTheSameOperations)
{
    Use("M.TXT");
    EXPECT_EQ(Msg(21, {STREAM}), 0u);
    EXPECT_TRUE(folder.Exists("M.TXT"));
    EXPECT_EQ(Msg(22, {STREAM, 2}), 0u);
    EXPECT_NE(ctx->fileHandle, 0u);
    EXPECT_EQ(Msg(27, {STREAM, FmAddr("hello"), 5}), 0u);
    EXPECT_EQ(Msg(28, {STREAM, 1}), 0u);
    EXPECT_EQ(Msg(27, {STREAM, FmAddr("A"), 1}), 0u);
    EXPECT_EQ(Msg(39, {STREAM}), 0u);
    EXPECT_EQ(Msg(26, {STREAM}), 0u);
    EXPECT_EQ(ctx->resultCode, FMERR_OK);
    EXPECT_EQ(folder.Contents("M.TXT"), "hAllo");
    EXPECT_EQ(Msg(24, {STREAM, FmAddr("N.TXT")}), 0u);
    EXPECT_EQ(folder.Contents("N.TXT"), "hAllo");
    /* Messages 37 and 42 are no file operations. */
    Use("N.TXT");
    Msg(22, {STREAM, 0});
    StandIn_ClearRecords();
    EXPECT_EQ(Msg(37, {STREAM}), 0u);
    EXPECT_TRUE(Received().empty());
    Msg(26, {STREAM});
}

/* ---- bad input --------------------------------------------------------- */

TEST_F(FileOpsTest, BadInputIsRefusedWithAResultCode)
{
    folder.Put("A.TXT", "a");
    Use("A.TXT");
    const std::string huge(10000, 'n');
    EXPECT_EQ(OpName(FILEOP_RENAME, huge), FMERR_FAILED);
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr(huge.c_str()), 0), FMERR_FAILED);
    EXPECT_EQ(FileOperation(ctx, FILEOP_RENAME, 0, 0), FMERR_FAILED); /* no name */
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, 0, 0), FMERR_FAILED);
    EXPECT_EQ(folder.Contents("A.TXT"), "a");

    /* A directory and a name that do not fit together are not cut. */
    std::string longName(259 - folder.root.size() + 1, 'q');
    Use(longName);
    EXPECT_NE(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_NE(Op(FILEOP_OPEN, 1), FMERR_OK);

    /* An empty file name names the folder. */
    Use("");
    EXPECT_NE(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_NE(Op(FILEOP_OPEN, 0), FMERR_OK);
    EXPECT_EQ(ctx->fileHandle, 0u);

    /* The high 16 bits of an operation code do not count; an append's
     * length counts whole, and one past 16 bits writes nothing. */
    Use("A.TXT");
    EXPECT_EQ(Op(0x10000 + FILEOP_OPEN, 1), FMERR_OK);
    const Bytes data = "xyz" + Bytes(10, '-');
    EXPECT_EQ(AtomBytes(STREAM, FILEOP_APPEND, data.data(), 0x10003).status, ATOM_DONE);
    EXPECT_EQ(ctx->resultCode, FMERR_DISK_FULL);
    EXPECT_EQ(FileOperation(ctx, 0x70000 + FILEOP_CLOSE, 0, 0), FMERR_OK);
    EXPECT_EQ(folder.Contents("A.TXT"), "a");
}

/* A path item that does not fit its fields leaves them empty: the next
 * operation fails instead of working on a file it names after a cut. */
TEST_F(FileOpsTest, PathItemsThatDoNotFitNameNoFile)
{
    /* The 259 characters that a cut would keep name an existing folder. */
    size_t room = 259 - folder.root.size();
    std::string first(room / 2, 'd'), second(room - first.size() - 1, 'e');
    std::filesystem::create_directories(folder.HostOf(first + "\\" + second));
    std::string cutDir = folder.root + first + "\\" + second;
    ASSERT_EQ(cutDir.size(), 259u);
    const std::string longDir = cutDir + std::string(40, 'e');

    for (uint16_t item : {7, 42}) {
        SCOPED_TRACE(item);
        Use("A.TXT");
        SetContextItem(ctx, item, FmAddr(longDir.c_str()), 0);
        EXPECT_STREQ(ctx->directory, "");
        EXPECT_NE(Op(FILEOP_CREATE), FMERR_OK);
        EXPECT_FALSE(folder.Exists(first + "\\" + second + "\\A.TXT"));
    }
    for (uint16_t item : {8, 44}) {
        SCOPED_TRACE(item);
        /* Cut first and split second, this would be the folder's A.TXT. */
        const std::string longPath = folder.root + std::string(300, 'p') + "\\A.TXT";
        SetContextItem(ctx, item, FmAddr(longPath.c_str()), 0);
        EXPECT_STREQ(ctx->directory, "");
        EXPECT_STREQ(ctx->fileName, "");
        EXPECT_NE(Op(FILEOP_CREATE), FMERR_OK);
        EXPECT_FALSE(folder.Exists("A.TXT"));
    }
}

/* A refused name sticks: a file name set alone afterwards names no file
 * until a directory or a whole path that fits is set again, so nothing
 * lands in the drive's root or the current folder. */
TEST_F(FileOpsTest, ARefusedPathSticksUntilADirectoryOrPathFits)
{
    const std::string tooLong(300, 'x');
    folder.Put("KEEP.TXT", "keep");
    struct {
        uint16_t refused;  /* the item set too long */
        uint16_t restored; /* the item that makes the path whole again */
    } cases[] = {{7, 7}, {42, 42}, {6, 44}, {43, 8}, {8, 42}, {44, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.refused << " then " << c.restored);
        SetContextItem(ctx, c.refused, FmAddr(tooLong.c_str()), 0);
        SetContextItem(ctx, 43, FmAddr("A.TXT"), 0);
        for (uint16_t op : {FILEOP_CREATE, FILEOP_DELETE}) {
            EXPECT_EQ(Op(op), FMERR_BAD_FILENAME) << op;
        }
        EXPECT_EQ(Op(FILEOP_OPEN, 1), FMERR_BAD_FILENAME);
        EXPECT_EQ(ctx->fileHandle, 0u);
        EXPECT_EQ(OpName(FILEOP_RENAME, "B.TXT"), FMERR_BAD_FILENAME);
        EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("B.TXT"), 0), FMERR_BAD_FILENAME);

        const std::string whole = c.restored == 8 || c.restored == 44 ? folder.Path("KEEP.TXT") : folder.root;
        SetContextItem(ctx, c.restored, FmAddr(whole.c_str()), 0);
        SetContextItem(ctx, 43, FmAddr("KEEP.TXT"), 0);
        EXPECT_EQ(Op(FILEOP_OPEN, 0), FMERR_OK);
        EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    }
    /* A file opened before the refusal can still be used and closed. */
    Use("KEEP.TXT");
    ASSERT_EQ(Op(FILEOP_OPEN, 2), FMERR_OK);
    SetContextItem(ctx, 42, FmAddr(tooLong.c_str()), 0);
    EXPECT_EQ(Op(FILEOP_SEEK_END), FMERR_OK);
    EXPECT_EQ(Append("!"), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    SetContextItem(ctx, 42, FmAddr(folder.root.c_str()), 0);
    EXPECT_EQ(folder.Contents("KEEP.TXT"), "keep!");
}

} // namespace
