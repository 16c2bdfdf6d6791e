/*
 * folder_fixture.h: the one-stream fixture with a fresh folder of the
 * test's own (HostFolder: natively a temporary host folder mapped as drive
 * C:, on Windows a new folder in the temporary folder). Files are put and
 * read through the host's paths.
 */
#ifndef FM_TESTS_FOLDER_FIXTURE_H
#define FM_TESTS_FOLDER_FIXTURE_H

#include "support/host_folder.h"
#include "support/stream_fixture.h"

class FolderTest : public StreamTest, protected HostFolder {
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Make());
    }

    void TearDown() override
    {
        StreamTest::TearDown();
        Remove();
    }
};

#endif /* FM_TESTS_FOLDER_FIXTURE_H */
