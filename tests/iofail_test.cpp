/*
 * iofail_test.cpp: a stream's open file as other programs and other streams
 * find it, and a folder marked read-only, on both builds (the Windows
 * build's answers, under Wine, are the ones the native layer keeps).
 *
 * While a stream has its file open, nobody deletes, renames or replaces it:
 * what the stream writes ends up in that file. The read-only mark of a
 * folder stops nothing (Windows keeps it for the folder's look), so the
 * file operations work in such a folder as in any other; a folder that
 * really refuses the user is a native case (iofail_native_test.cpp).
 */
#include <string>
#include <vector>

#include "context/stream.h"
#include "support/fileops_fixture.h"

namespace {

class IoFailShared : public FileOpsTest {};

TEST_F(IoFailShared, OpenFileIsKeptFromOthers)
{
    /* A file open for reading only shares everything but its deletion: a
     * copy may replace it. One open for writing is the stream's alone. */
    struct {
        uint32_t mode;
        Bytes appended;
        bool replaced; /* by a copy onto it */
        Bytes file;    /* after the close */
    } cases[] = {
        {0, "", true, "source"},
        {1, "new", false, "newp"},
        {4, "new\r", false, "new\r\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        folder.Put("SRC.TXT", "source");
        OpenWith("O.TXT", "keep", c.mode);
        if (!c.appended.empty())
            Append(c.appended);
        const std::string path = folder.Path("O.TXT");

        /* Another program. */
        EXPECT_FALSE(DeleteFileA(path.c_str()));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(MoveFileA(path.c_str(), folder.Path("MOVED.TXT").c_str()));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
        EXPECT_EQ(CopyFileA(folder.Path("SRC.TXT").c_str(), path.c_str(), FALSE), c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
        }
        EXPECT_TRUE(CopyFileA(path.c_str(), folder.Path("COPY.TXT").c_str(), FALSE)) << GetLastError();

        /* Another stream, through the file operations. */
        StreamContext other{};
        other.streamId = 99;
        FmCopyText(other.directory, ctx->directory);
        FmCopyText(other.fileName, "O.TXT");
        EXPECT_EQ(FileOperation(&other, FILEOP_DELETE, 0, 0), FMERR_FAILED);
        EXPECT_EQ(FileOperation(&other, FILEOP_RENAME, FmAddr("MOVED.TXT"), 0), FMERR_FAILED);
        FmCopyText(other.fileName, "SRC.TXT");
        const uint16_t copied = c.replaced ? FMERR_OK : FMERR_FAILED; /* a sharing violation */
        EXPECT_EQ(FileOperation(&other, FILEOP_COPY, FmAddr("O.TXT"), 0), copied);
        EXPECT_EQ(other.resultCode, copied);

        EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        EXPECT_EQ(folder.Contents("O.TXT"), c.file);
        EXPECT_FALSE(folder.Exists("MOVED.TXT"));
        /* Closed, it is anybody's. */
        Use("O.TXT");
        EXPECT_EQ(Op(FILEOP_DELETE), FMERR_OK);
        EXPECT_FALSE(folder.Exists("O.TXT"));
    }
}

TEST_F(IoFailShared, FolderMarkedReadOnlyTakesFiles)
{
    std::filesystem::create_directory(folder.HostOf("RO"));
    ASSERT_TRUE(SetFileAttributesA(folder.Path("RO").c_str(), FILE_ATTRIBUTE_READONLY));
    FmCopyText(ctx->directory, folder.Path("RO\\").c_str());
    Use("N.TXT");
    EXPECT_EQ(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_OPEN, 4), FMERR_OK);
    EXPECT_EQ(Append("a\r"), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("C.TXT"), 0), FMERR_OK);
    EXPECT_EQ(OpName(FILEOP_RENAME, "D.TXT"), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_DELETE), FMERR_FILE_NOT_FOUND); /* renamed away */
    Use("C.TXT");
    EXPECT_EQ(Op(FILEOP_DELETE), FMERR_OK);
    EXPECT_EQ(folder.Contents("RO\\D.TXT"), "a\r\r");
    EXPECT_FALSE(folder.Exists("RO\\N.TXT"));
    EXPECT_FALSE(folder.Exists("RO\\C.TXT"));
    SetFileAttributesA(folder.Path("RO").c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
