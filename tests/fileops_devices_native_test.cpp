/*
 * fileops_devices_native_test.cpp: entries of the host that are not files
 * (a FIFO, a character device) among the files of the drive's folder.
 * The file operations refuse them at once: an open of a FIFO would wait for
 * a writer and a copy of /dev/zero would run until the disk is full. Each
 * operation runs in a child process with a deadline, and with a bound on
 * the size of the files it writes (support/deadline.h), so that a
 * regression fails its case instead of hanging the suite or filling the
 * disk.
 */
#include "support/deadline.h"
#include "support/fileops_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

/* The folder holds a FIFO "pipe", "zero" (a link to /dev/zero: a character
 * device as the tool sees it) and a file "real.txt". */
class FileOpsDevices : public FileOpsTest {
protected:
    void SetUp() override
    {
        FileOpsTest::SetUp();
        ASSERT_EQ(0, mkfifo(folder.HostOf("pipe").c_str(), 0666));
        ASSERT_EQ(0, symlink("/dev/zero", folder.HostOf("zero").c_str()));
        folder.Put("real.txt", "real");
    }
};

TEST_F(FileOpsDevices, OperationsRefuseFifosAndDevicesAtOnce)
{
    const struct {
        const char *what;
        const char *name;
        std::function<uint16_t()> op;
        uint16_t code;
    } cases[] = {
        /* An open's search does not find them: 5, as for a missing file. */
        {"open to read", "pipe", [this] { return Op(FILEOP_OPEN, 0); }, FMERR_FILE_NOT_FOUND},
        {"open to write", "pipe", [this] { return Op(FILEOP_OPEN, 1); }, FMERR_FILE_NOT_FOUND},
        {"open to read and write", "pipe", [this] { return Op(FILEOP_OPEN, 2); }, FMERR_FILE_NOT_FOUND},
        {"open to read", "zero", [this] { return Op(FILEOP_OPEN, 0); }, FMERR_FILE_NOT_FOUND},
        {"open in text mode", "ZERO", [this] { return Op(FILEOP_OPEN, 4); }, FMERR_FILE_NOT_FOUND},
        {"delete", "pipe", [this] { return Op(FILEOP_DELETE); }, FMERR_FILE_NOT_FOUND},
        /* A create over one may not replace it: 10. */
        {"create over", "pipe", [this] { return Op(FILEOP_CREATE); }, FMERR_ACCESS_DENIED},
        {"create over", "Zero", [this] { return Op(FILEOP_CREATE); }, FMERR_ACCESS_DENIED},
        /* A copy from one has no end: 2; onto one, 10. */
        {"copy from", "pipe", [this] { return OpName(FILEOP_COPY, "out.txt"); }, FMERR_FAILED},
        {"copy from", "zero", [this] { return OpName(FILEOP_COPY, "out.txt"); }, FMERR_FAILED},
        {"copy onto", "real.txt", [this] { return OpName(FILEOP_COPY, "PIPE"); }, FMERR_ACCESS_DENIED},
        {"copy onto", "real.txt", [this] { return OpName(FILEOP_COPY, "zero"); }, FMERR_ACCESS_DENIED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.name);
        Use(c.name);
        std::optional<DWORD> code = WithinDeadline([&] { return (DWORD)c.op(); });
        ASSERT_TRUE(code.has_value()) << "did not answer within the deadline";
        EXPECT_EQ((DWORD)c.code, *code);
        /* Nothing was made or replaced. */
        EXPECT_EQ((std::set<std::string>{"pipe", "real.txt", "zero"}), folder.EntryNames());
        struct stat info;
        ASSERT_EQ(0, lstat(folder.HostOf("pipe").c_str(), &info));
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_EQ("real", folder.Contents("real.txt"));
    }
}

/* The platform's own calls, below the operations: _lopen, which the
 * operations do not use, refuses them too. */
TEST_F(FileOpsDevices, TheHandleCallsNeverWaitOnThem)
{
    for (const char *name : {"pipe", "zero"}) {
        SCOPED_TRACE(name);
        std::string path = folder.Path(name);
        std::optional<DWORD> error = WithinDeadline([&] {
            HFILE file = _lopen(path.c_str(), OF_READ);
            return file == HFILE_ERROR ? GetLastError() : 0;
        });
        ASSERT_TRUE(error.has_value()) << "did not answer within the deadline";
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, *error);
        error = WithinDeadline([&] {
            HFILE file = _lcreat(path.c_str(), 0);
            return file == HFILE_ERROR ? GetLastError() : 0;
        });
        ASSERT_TRUE(error.has_value()) << "did not answer within the deadline";
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, *error);
    }
}

/* A search lists them as Windows under Wine does: entries of no size. */
TEST_F(FileOpsDevices, ASearchStillListsThem)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(folder.Path("*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    do {
        names.insert(data.cFileName);
        if (std::string(data.cFileName) != "real.txt") {
            EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, data.dwFileAttributes) << data.cFileName;
            EXPECT_EQ(0u, data.nFileSizeLow) << data.cFileName;
        }
    } while (FindNextFileA(search, &data));
    FindClose(search);
    EXPECT_EQ((std::set<std::string>{"pipe", "real.txt", "zero"}), names);
}

} // namespace
