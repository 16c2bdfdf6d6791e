/*
 * fileops_native_test.cpp: the file operations where only the native
 * layer can show the fault: a full disk (Wine's OpenFile does not open
 * /dev/full), the platform's injected faults, and paths that climb above
 * the drive's root.
 */
#include <filesystem>

#include "support/fileops_fixture.h"

namespace {

/* Each fault is injected for one call; none outlives its test. */
class FileOpsFaults : public FileOpsTest {
protected:
    void TearDown() override
    {
        for (int f = 0; f < PLATFORM_FAULT_KINDS; f++)
            PlatformInjectFault((PlatformFault)f, 0);
        FileOpsTest::TearDown();
    }
};

TEST_F(FileOpsTest, FullDiskReportsFour)
{
    /* A link to the full device, so that nothing here can reach another
     * file of /dev. */
    std::filesystem::create_symlink("/dev/full", folder.HostOf("FULL"));
    Use("FULL");
    ASSERT_EQ(Op(FILEOP_OPEN, 1), FMERR_OK);
    EXPECT_EQ(Append("binary"), FMERR_DISK_FULL);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    ASSERT_EQ(Op(FILEOP_OPEN, 4), FMERR_OK);
    EXPECT_EQ(Append("text\r"), FMERR_OK); /* pending in the block */
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_DISK_FULL);
    EXPECT_EQ(ctx->fileHandle, 0u);
}

TEST_F(FileOpsFaults, ShortWritesReportFourAndLoseNothingTwice)
{
    /* Outside text mode: 4, the append still answers 0. */
    OpenWith("B.BIN", "", 1);
    PlatformInjectFault(PLATFORM_FAULT_SHORT_WRITE, 1);
    EXPECT_EQ(FileOperation(ctx, FILEOP_APPEND, FmAddr("abcd"), 4), FMERR_OK);
    EXPECT_EQ(ctx->resultCode, FMERR_DISK_FULL);
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("B.BIN"), "ab");

    /* A flush that comes up short is 4; a later flush writes the rest,
     * each byte once. */
    OpenWith("T.TXT", "", 4);
    Append("hello\r");
    PlatformInjectFault(PLATFORM_FAULT_SHORT_WRITE, 1);
    EXPECT_EQ(Op(FILEOP_FLUSH), FMERR_DISK_FULL);
    EXPECT_EQ(Op(FILEOP_FLUSH), FMERR_OK);
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("T.TXT"), "hello\r\r\r\r");

    /* A close whose flush comes up short: 4, the file is closed, and what
     * was left never reaches the next file. */
    OpenWith("U.TXT", "", 4);
    Append("lost\r");
    PlatformInjectFault(PLATFORM_FAULT_SHORT_WRITE, 1);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_DISK_FULL);
    EXPECT_EQ(ctx->fileHandle, 0u);
    EXPECT_EQ(folder.Contents("U.TXT"), "los");
    OpenWith("V.TXT", "", 4);
    Append("next\r");
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(folder.Contents("V.TXT"), "next\r\r");
}

TEST_F(FileOpsFaults, AppendStopsAtAFailedBlockWrite)
{
    OpenWith("T.TXT", "", 4);
    const Bytes line = Bytes(99, 'a') + "\r"; /* 100 bytes */
    Bytes data;
    for (int i = 0; i < 12; i++)
        data += line;
    PlatformInjectFault(PLATFORM_FAULT_SHORT_WRITE, 1);
    EXPECT_EQ(Append(data), FMERR_DISK_FULL); /* at the 11th line */
    EXPECT_EQ(folder.Contents("T.TXT").size(), 500u);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    /* The rest of the block once, then the 11th line, whose CR was the
     * character in hand; the 12th line is lost. */
    EXPECT_EQ(folder.Contents("T.TXT"), Repeat(line, 11));
}

TEST_F(FileOpsFaults, CreateWhoseExtensionFailsLeavesNoFile)
{
    Use("C.BIN");
    Set(19, 4096);
    for (PlatformFault fault : {PLATFORM_FAULT_SHORT_WRITE, PLATFORM_FAULT_SEEK}) {
        PlatformInjectFault(fault, 1);
        EXPECT_EQ(Op(FILEOP_CREATE), FMERR_DISK_FULL);
        EXPECT_FALSE(folder.Exists("C.BIN"));
    }
}

TEST_F(FileOpsFaults, FailedSeekAndCloseReportTwo)
{
    OpenWith("A.TXT", "abc", 0);
    PlatformInjectFault(PLATFORM_FAULT_SEEK, 1);
    EXPECT_EQ(Op(FILEOP_SEEK, 1), FMERR_FAILED);
    PlatformInjectFault(PLATFORM_FAULT_CLOSE, 1);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_FAILED);
    EXPECT_NE(ctx->fileHandle, 0u); /* still open */
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(ctx->fileHandle, 0u);
}

/* Where the file system refuses RENAME_NOREPLACE the rename still never
 * replaces a file. */
TEST_F(FileOpsFaults, RenameFallbackNeverReplaces)
{
    folder.Put("A.TXT", "first");
    folder.Put("B.TXT", "second");
    Use("A.TXT");
    PlatformInjectFault(PLATFORM_FAULT_NOREPLACE, 1);
    EXPECT_EQ(OpName(FILEOP_RENAME, "B.TXT"), FMERR_FAILED);
    EXPECT_EQ(folder.Contents("A.TXT"), "first");
    EXPECT_EQ(folder.Contents("B.TXT"), "second");
    PlatformInjectFault(PLATFORM_FAULT_NOREPLACE, 1);
    EXPECT_EQ(OpName(FILEOP_RENAME, "C.TXT"), FMERR_OK);
    EXPECT_EQ(folder.Contents("C.TXT"), "first");
    EXPECT_FALSE(folder.Exists("A.TXT"));
}

/* Paths that climb stay on their drive. */
TEST_F(FileOpsTest, ClimbingPathsStayOnTheDrive)
{
    FmCopyText(ctx->directory, "C:\\..\\..\\..");
    Use("UP.TXT");
    EXPECT_EQ(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_TRUE(folder.Exists("UP.TXT"));
}

} // namespace
