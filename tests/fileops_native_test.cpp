/*
 * fileops_native_test.cpp: the file operations where only the native
 * layer can show the answer: paths that climb above the drive's root stay
 * in the test's folder, which is drive C: natively only. The faults of the
 * system (a full disk, short writes, failing seeks and closes, refused
 * opens and renames) are rows of the table in iofail_native_test.cpp.
 */
#include "support/fileops_fixture.h"

#include "context/stream.h"

namespace {

/* Paths that climb stay on their drive. */
TEST_F(FileOpsTest, ClimbingPathsStayOnTheDrive)
{
    FmCopyText(ctx->directory, "C:\\..\\..\\..");
    Use("UP.TXT");
    EXPECT_EQ(Op(FILEOP_CREATE), FMERR_OK);
    EXPECT_TRUE(folder.Exists("UP.TXT"));
}

} // namespace
