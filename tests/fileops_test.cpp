/*
 * fileops_test.cpp: the operations on a stream's file through atoms 21 to
 * 29, 37, 39 and 42 and messages 21 to 29 and 39, on real files in a
 * fresh folder. The same cases run natively and on the Windows build under
 * Wine; the cases that only the native layer can show are in
 * fileops_native_test.cpp, the system's faults in the table of
 * iofail_native_test.cpp, and the text writer's cases in writer_test.cpp.
 */
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/items.h"
#include "support/wine_departures.h"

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
 * for writing still gets the writer's line end. */
TEST_F(FileOpsTest, AFileReadBackInTextModeClosesCleanly)
{
    struct {
        uint32_t mode;
        Bytes after; /* the file once read back and closed */
    } cases[] = {
        {0, "line one\r"}, {3, "line one\r"}, {6, "line one\r"}, {9, "line one\r"},
        /* Written: flush and close each end a line, from the start for a
         * file opened to write, after what read all read for one opened to
         * read and write. */
        {4, "\r\rne one\r"},
        {5, "line one\r\r\r"},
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

    /* The high 16 bits of an operation code and of a length do not count. */
    Use("A.TXT");
    EXPECT_EQ(Op(0x10000 + FILEOP_OPEN, 1), FMERR_OK);
    const Bytes data = "xyz" + Bytes(10, '-');
    EXPECT_EQ(AtomBytes(STREAM, FILEOP_APPEND, data.data(), 0x10003).status, ATOM_DONE);
    EXPECT_EQ(FileOperation(ctx, 0x70000 + FILEOP_CLOSE, 0, 0), FMERR_OK);
    EXPECT_EQ(folder.Contents("A.TXT"), "xyz");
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

/* ---- sharing ------------------------------------------------------------ */

/* The stream's open file is shared as its mode says: deleting or renaming
 * it fails while it is open. */
TEST_F(FileOpsTest, OpenFileIsNotDeletedOrRenamed)
{
    OpenWith("O.TXT", "keep", 2);
    StreamContext other{};
    FmCopyText(other.directory, ctx->directory);
    FmCopyText(other.fileName, "O.TXT");
    other.streamId = 99;
    EXPECT_EQ(FileOperation(&other, FILEOP_DELETE, 0, 0), FMERR_FAILED);
    EXPECT_EQ(FileOperation(&other, FILEOP_RENAME, FmAddr("P.TXT"), 0), FMERR_FAILED);
    EXPECT_EQ(FileOperation(&other, FILEOP_OPEN, 1, 0), FMERR_FAILED); /* denies writing */
    EXPECT_EQ(FileOperation(&other, FILEOP_OPEN, 0, 0), FMERR_OK); /* reading is shared */
    EXPECT_EQ(FileOperation(&other, FILEOP_CLOSE, 0, 0), FMERR_OK);
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("O.TXT"), "keep");
}

/* ---- as Windows answers: long paths, devices, odd names, sharing ------ */

/* What a case makes before its operation. */
enum Made : uint8_t { MADE_NOTHING, MADE_FILE, MADE_READ_ONLY, MADE_FOLDER /* SUB */ };

struct WindowsCase {
    const char *what;
    std::string file;            /* the context's fileName */
    Made made = MADE_NOTHING;    /* the file, holding "data" */
    int held = -1;               /* the file opened in this mode first; -1: not */
    uint16_t op = FILEOP_CREATE;
    std::string target = "";     /* rename and copy: the new name */
    uint32_t mode = 0;           /* open: the mode */
    uint16_t answer = FMERR_OK;  /* what the operation answers */
    std::set<std::string> left = {}; /* the folder's names after; each holds "data" if made, else nothing */
    std::vector<Bytes> sent = {};    /* read all: what the client received */
    bool writesReadOnly = false; /* needs a read-only file to refuse writing */
    bool serialPort = false;     /* answers of the first serial port (native only) */
};

/* One table for both builds: the answers of the Windows build under Wine
 * (for an unprivileged user), which the native layer gives too. */
TEST_F(FileOpsTest, AnswersAsWindows)
{
    /* A name that makes the full path `length` characters long. */
    auto Long = [&](size_t length, char c) { return std::string(length - folder.root.size(), c); };
    const std::string L127 = Long(127, 'a'), L128 = Long(128, 'b'), L130 = Long(130, 'c');
    const WindowsCase cases[] = {
        /* OpenFile keeps the full path in a record of 128 bytes. */
        {.what = "create, full path 127", .file = L127, .left = {L127}},
        {.what = "create, full path 128", .file = L128, .answer = FMERR_FAILED},
        {.what = "open, full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_OPEN, .answer = FMERR_FAILED,
         .left = {L128}},
        {.what = "open to write text, full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_OPEN, .mode = 4,
         .answer = FMERR_FAILED, .left = {L128}},
        {.what = "delete, full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_DELETE,
         .answer = FMERR_FAILED, .left = {L128}},
        /* Rename and copy do not go through OpenFile. */
        {.what = "rename from full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_RENAME,
         .target = "SHORT.TXT", .left = {"SHORT.TXT"}},
        {.what = "rename to full path 130", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = L130,
         .left = {L130}},
        {.what = "copy to full path 130", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = L130,
         .left = {"A.TXT", L130}},

        /* Devices, in any case, with any extension, in any folder. */
        {.what = "create CON", .file = "CON", .answer = FMERR_FAILED},
        {.what = "create con.txt", .file = "con.txt", .answer = FMERR_FAILED},
        {.what = "create Con .log", .file = "Con .log", .answer = FMERR_FAILED},
        {.what = "create NUL.TXT", .file = "NUL.TXT"},
        {.what = "create nul.tar.gz", .file = "nul.tar.gz"},
        {.what = "create NUL in a folder", .file = "SUB\\NUL", .made = MADE_FOLDER, .left = {"SUB"}},
        {.what = "create NUL in a missing folder", .file = "NODIR\\NUL", .answer = FMERR_PATH_NOT_FOUND},
        {.what = "create PRN", .file = "PRN", .answer = FMERR_FILE_NOT_FOUND},
        {.what = "create LPT1", .file = "LPT1", .answer = FMERR_FILE_NOT_FOUND},
        {.what = "create com9.dat", .file = "com9.dat", .answer = FMERR_FILE_NOT_FOUND},
        {.what = "create AUX", .file = "AUX", .answer = FMERR_ACCESS_DENIED, .serialPort = true},
        {.what = "create COM1", .file = "COM1", .answer = FMERR_ACCESS_DENIED, .serialPort = true},
        {.what = "open NUL", .file = "NUL", .op = FILEOP_OPEN, .answer = FMERR_FILE_NOT_FOUND},
        {.what = "open NUL.TXT to write", .file = "NUL.TXT", .op = FILEOP_OPEN, .mode = 2,
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "open CON to write text", .file = "CON", .op = FILEOP_OPEN, .mode = 4,
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "delete NUL", .file = "NUL", .op = FILEOP_DELETE, .answer = FMERR_FILE_NOT_FOUND},
        {.what = "delete CON", .file = "CON", .op = FILEOP_DELETE, .answer = FMERR_FILE_NOT_FOUND},
        {.what = "rename to CON", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "CON",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to nul.txt", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "nul.txt",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to PRN", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "PRN",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to AUX", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "AUX",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename NUL", .file = "NUL", .op = FILEOP_RENAME, .target = "B.TXT", .answer = FMERR_FAILED},
        {.what = "rename CON", .file = "CON", .op = FILEOP_RENAME, .target = "B.TXT", .answer = FMERR_FAILED},
        {.what = "rename LPT2", .file = "LPT2", .op = FILEOP_RENAME, .target = "B.TXT",
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "rename a missing file to NUL", .file = "MISSING.TXT", .op = FILEOP_RENAME, .target = "NUL",
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "copy to NUL", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "NUL",
         .left = {"A.TXT"}},
        {.what = "copy to CON", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "CON",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "copy to PRN", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "PRN",
         .answer = FMERR_FILE_NOT_FOUND, .left = {"A.TXT"}},
        {.what = "copy to COM1", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "COM1",
         .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .serialPort = true},
        {.what = "copy NUL", .file = "NUL", .op = FILEOP_COPY, .target = "B.TXT", .answer = FMERR_FAILED},
        {.what = "copy CON", .file = "CON", .op = FILEOP_COPY, .target = "B.TXT", .answer = FMERR_FAILED},
        /* Names like devices that are none. */
        {.what = "create COM0", .file = "COM0", .left = {"COM0"}},
        {.what = "create LPT10", .file = "LPT10", .left = {"LPT10"}},
        {.what = "create CONX.TXT", .file = "CONX.TXT", .left = {"CONX.TXT"}},
        {.what = "create NULL", .file = "NULL", .left = {"NULL"}},

        /* Characters that a name may not hold, in a new name: a general
         * failure, not "not found". */
        {.what = "rename to B|C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B|C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B*C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B*C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B?C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B?C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B<C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B<C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B>C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B>C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B\"C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B\"C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B\\x01C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B\x01" "C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B\\x1fC", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B\x1f" "C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to a folder with | in its name", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME,
         .target = "D|E\\B.TXT", .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename a missing file to B|C", .file = "MISSING.TXT", .op = FILEOP_RENAME, .target = "B|C",
         .answer = FMERR_FILE_NOT_FOUND},

        /* Deleting asks the file's handles before its attribute. */
        {.what = "delete a read-only file", .file = "A.TXT", .made = MADE_READ_ONLY, .op = FILEOP_DELETE,
         .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}},
        {.what = "delete an open read-only file", .file = "A.TXT", .made = MADE_READ_ONLY, .held = 0,
         .op = FILEOP_DELETE, .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "delete an open file", .file = "A.TXT", .made = MADE_FILE, .held = 3, .op = FILEOP_DELETE,
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        /* A read-only file is not written, replaced or deleted. */
        {.what = "open a read-only file to write", .file = "A.TXT", .made = MADE_READ_ONLY, .op = FILEOP_OPEN,
         .mode = 1, .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .writesReadOnly = true},
        {.what = "open a read-only file to read and write text", .file = "A.TXT", .made = MADE_READ_ONLY,
         .op = FILEOP_OPEN, .mode = 5, .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .writesReadOnly = true},
        {.what = "create over a read-only file", .file = "A.TXT", .made = MADE_READ_ONLY,
         .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .writesReadOnly = true},
        {.what = "open a read-only file to read", .file = "A.TXT", .made = MADE_READ_ONLY, .op = FILEOP_OPEN,
         .left = {"A.TXT"}},

        /* Read all of a file opened for writing only fails to read (8),
         * even when the file is empty; reading and writing reads. */
        {.what = "read all, opened to write", .file = "A.TXT", .made = MADE_FILE, .held = 1,
         .op = FILEOP_READ_ALL, .answer = FMERR_READ_FAILED, .left = {"A.TXT"}},
        {.what = "read all, opened to write text", .file = "A.TXT", .made = MADE_FILE, .held = 4,
         .op = FILEOP_READ_ALL, .answer = FMERR_READ_FAILED, .left = {"A.TXT"}},
        {.what = "read all of an empty file, opened to write", .file = "E.TXT", .held = 1, .op = FILEOP_READ_ALL,
         .answer = FMERR_READ_FAILED, .left = {"E.TXT"}},
        {.what = "read all of an empty file, opened to read and write", .file = "E.TXT", .held = 2,
         .op = FILEOP_READ_ALL, .left = {"E.TXT"}, .sent = {""}},
        {.what = "read all, opened to read and write", .file = "A.TXT", .made = MADE_FILE, .held = 2,
         .op = FILEOP_READ_ALL, .left = {"A.TXT"}, .sent = {"data"}},
    };
    for (const WindowsCase &c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.writesReadOnly && !HostFolder::ReadOnlyHolds()) || (c.serialPort && HOST_SERIAL_PORTS))
            continue;
        folder.Empty();
        StandIn_ClearRecords();
        Use(c.file);
        if (c.made == MADE_FOLDER)
            folder.Folder("SUB");
        else if (c.made != MADE_NOTHING)
            folder.Put(c.file, "data");
        else if (c.held >= 0)
            folder.Put(c.file, "");
        if (c.made == MADE_READ_ONLY)
            folder.MakeReadOnly(c.file);
        if (c.held >= 0) {
            ASSERT_EQ(Op(FILEOP_OPEN, (uint32_t)c.held), FMERR_OK);
        }
        bool named = c.op == FILEOP_RENAME || c.op == FILEOP_COPY;
        FMVALUE data = named ? FmAddr(c.target.c_str()) : c.op == FILEOP_OPEN ? (FMVALUE)c.mode : 0;
        EXPECT_EQ(FileOperation(ctx, c.op, data, 0), c.answer);
        EXPECT_EQ(ctx->resultCode, c.answer);
        if (ctx->fileHandle != 0) {
            EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        }
        EXPECT_EQ(folder.EntryNames(), c.left);
        for (const std::string &name : c.left) {
            if (c.made != MADE_FOLDER) {
                EXPECT_EQ(folder.Contents(name), c.made == MADE_NOTHING ? "" : "data") << name;
            }
        }
        EXPECT_EQ(Received(), c.sent);
    }
}

/* Where Wine departs from Windows, the native layer follows Windows: a
 * rename that changes only the case of a name changes it on disk, and a
 * copy of a read-only file over an existing one makes the target
 * read-only. */
TEST_F(FileOpsTest, CaseRenameAndReadOnlyCopyAsWindows)
{
    folder.Put("case.txt", "data");
    Use("case.txt");
    EXPECT_EQ(OpName(FILEOP_RENAME, "CASE.TXT"), FMERR_OK);
    EXPECT_EQ(folder.EntryNames(), std::set<std::string>{WineDeparts(Departure::RenameCase) ? "case.txt" : "CASE.TXT"});

    folder.Put("RO.TXT", "read-only");
    folder.MakeReadOnly("RO.TXT");
    folder.Put("OLD.TXT", "old");
    Use("RO.TXT");
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("OLD.TXT"), 0), FMERR_OK);
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("NEW.TXT"), 0), FMERR_OK);
    EXPECT_EQ(folder.Contents("OLD.TXT"), "read-only");
    EXPECT_EQ(folder.Contents("NEW.TXT"), "read-only");
    DWORD replaced = GetFileAttributesA(folder.Path("OLD.TXT").c_str());
    EXPECT_EQ((replaced & FILE_ATTRIBUTE_READONLY) != 0, !WineDeparts(Departure::CopyReadOnly));
    EXPECT_NE(GetFileAttributesA(folder.Path("NEW.TXT").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

} // namespace
