/*
 * platform_files_handles_test.cpp: OpenFile and the _l handle calls:
 * their Windows error numbers, read-only files, the path record, the DOS
 * devices, sharing and handle access, and seeking.
 *
 * Each test works in a fresh folder, as in platform_files_test.cpp, on both
 * builds. Where a read-only file must refuse writing, a test skips itself
 * for a user that Wine lets write through the attribute
 * (HostFolder::ReadOnlyHolds).
 */
#include "support/build.h"
#include "support/platform_files_fixture.h"

#include <cstring>

namespace {

/* The handle calls are driven through the file calls' fixture. */
class PlatformFilesHandles : public PlatformFiles {};

/* ---- OpenFile ---- */

struct OpenFailure {
    const char *name;
    UINT style;
    WORD error;
};

TEST_F(PlatformFilesHandles, OpenFileFailuresCarryTheWindowsErrorNumber)
{
    Folder("dir");
    const OpenFailure cases[] = {
        {"missing.txt", OF_READ, ERROR_FILE_NOT_FOUND},
        {"missing.txt", OF_WRITE | OF_SHARE_DENY_WRITE, ERROR_FILE_NOT_FOUND},
        {"missing.txt", OF_EXIST, ERROR_FILE_NOT_FOUND},
        {"missing.txt", OF_DELETE, ERROR_FILE_NOT_FOUND},
        /* Without OF_CREATE the file is searched for first: a missing folder
         * is only a file that is not found. */
        {"nodir\\x.txt", OF_READ, ERROR_FILE_NOT_FOUND},
        {"nodir\\x.txt", OF_DELETE, ERROR_FILE_NOT_FOUND},
        {"nodir\\x.txt", OF_CREATE, ERROR_PATH_NOT_FOUND},
        {"dir", OF_READ, ERROR_ACCESS_DENIED},
        {"dir", OF_READWRITE, ERROR_ACCESS_DENIED},
        {"dir", OF_CREATE, ERROR_ACCESS_DENIED},
        {"dir", OF_DELETE, ERROR_ACCESS_DENIED},
    };
    for (const OpenFailure &c : cases) {
        OFSTRUCT of{};
        SetLastError(0);
        EXPECT_EQ(HFILE_ERROR, OpenFile(Path(c.name).c_str(), &of, c.style)) << c.name << " style " << c.style;
        EXPECT_EQ(c.error, of.nErrCode) << c.name << " style " << c.style;
        EXPECT_EQ((DWORD)c.error, GetLastError()) << c.name << " style " << c.style;
    }
    EXPECT_TRUE(Exists("dir"));
}

TEST_F(PlatformFilesHandles, OpenFileCreatesOpensTestsAndDeletes)
{
    std::string path = Path("file.txt");
    OFSTRUCT of{};
    HFILE created = OpenFile(path.c_str(), &of, OF_CREATE);
    ASSERT_NE(HFILE_ERROR, created);
    EXPECT_NE(0, created);
    EXPECT_STREQ(path.c_str(), of.szPathName);
    EXPECT_EQ(sizeof(OFSTRUCT), of.cBytes);
    /* A created file is open for reading and writing. */
    EXPECT_EQ(5u, _lwrite(created, "hello", 5));
    EXPECT_EQ(0, _llseek(created, 0, FILE_BEGIN));
    EXPECT_EQ("hello", ReadRest(created));
    EXPECT_EQ(0, _lclose(created));

    EXPECT_EQ(1, OpenFile(path.c_str(), &of, OF_EXIST));

    /* Opening for writing keeps the contents and writes from the start. */
    {
        FileHandle writer(OpenFile(path.c_str(), &of, OF_WRITE | OF_SHARE_DENY_WRITE));
        ASSERT_NE(HFILE_ERROR, writer.file);
        EXPECT_EQ(2u, _lwrite(writer.file, "HE", 2));
        char c;
        SetLastError(0);
        EXPECT_EQ((UINT)HFILE_ERROR, _lread(writer.file, &c, 1));
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    }
    EXPECT_EQ("HEllo", Contents("file.txt"));
    {
        FileHandle reader(OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE));
        ASSERT_NE(HFILE_ERROR, reader.file);
        SetLastError(0);
        EXPECT_EQ((UINT)HFILE_ERROR, _lwrite(reader.file, "x", 1));
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
        EXPECT_EQ("HEllo", ReadRest(reader.file));
    }
    {
        FileHandle both(OpenFile(path.c_str(), &of, OF_READWRITE | OF_SHARE_DENY_WRITE));
        ASSERT_NE(HFILE_ERROR, both.file);
        EXPECT_EQ(1u, _lwrite(both.file, "h", 1));
        EXPECT_EQ("Ello", ReadRest(both.file));
    }

    /* Creating again empties the file. */
    FileHandle again(OpenFile(path.c_str(), &of, OF_CREATE));
    ASSERT_NE(HFILE_ERROR, again.file);
    EXPECT_EQ(0, _llseek(again.file, 0, FILE_END));
    EXPECT_EQ(0, _lclose(again.file));
    again.file = HFILE_ERROR;

    EXPECT_EQ(1, OpenFile(path.c_str(), &of, OF_DELETE));
    EXPECT_FALSE(Exists("file.txt"));
}

TEST_F(PlatformFilesHandles, ReadOnlyFilesCannotBeDeleted)
{
    FileHandle created(_lcreat(Path("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NE(HFILE_ERROR, created.file);
    /* The handle that made the file still writes. */
    EXPECT_EQ(2u, _lwrite(created.file, "ro", 2));
    _lclose(created.file);
    created.file = HFILE_ERROR;
    EXPECT_TRUE(GetFileAttributesA(Path("ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY);

    OFSTRUCT of{};
    EXPECT_EQ(HFILE_ERROR, OpenFile(Path("ro.txt").c_str(), &of, OF_DELETE));
    EXPECT_EQ(ERROR_ACCESS_DENIED, of.nErrCode);
    EXPECT_FALSE(DeleteFileA(Path("ro.txt").c_str()));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_EQ("ro", Contents("ro.txt"));

    ASSERT_TRUE(SetFileAttributesA(Path("ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA(Path("ro.txt").c_str()));
}

/* Windows refuses to write a read-only file even to an administrator;
 * the native layer checks the attribute itself, since the host lets its
 * superuser write anything. */
TEST_F(PlatformFilesHandles, ReadOnlyFilesCannotBeWrittenOrReplaced)
{
    if (!ReadOnlyHolds())
        GTEST_SKIP() << "this user writes through the read-only attribute";
    Put("ro.txt", "keep");
    ASSERT_TRUE(SetFileAttributesA(Path("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    Put("src.txt", "new");
    for (UINT style : {(UINT)OF_WRITE, (UINT)OF_READWRITE, (UINT)OF_CREATE}) {
        OFSTRUCT of{};
        EXPECT_EQ(HFILE_ERROR, OpenFile(Path("ro.txt").c_str(), &of, style)) << style;
        EXPECT_EQ(ERROR_ACCESS_DENIED, of.nErrCode) << style;
    }
    EXPECT_EQ(HFILE_ERROR, _lcreat(Path("ro.txt").c_str(), 0));
    EXPECT_FALSE(CopyFileA(Path("src.txt").c_str(), Path("ro.txt").c_str(), FALSE));
    EXPECT_EQ("keep", Contents("ro.txt"));

    OFSTRUCT of{};
    FileHandle reader(OpenFile(Path("ro.txt").c_str(), &of, OF_READ));
    EXPECT_NE(HFILE_ERROR, reader.file);
}

/* OpenFile keeps the full path in a record of OFS_MAXPATHNAME bytes and
 * refuses, in every style, a full path that does not fit it; what counts
 * is the path made full (".." taken off, trailing dots dropped). */
TEST_F(PlatformFilesHandles, OpenFileRefusesAFullPathThatDoesNotFitItsRecord)
{
    Folder("x");
    /* A name that makes the full path `length` characters long. */
    auto Long = [&](size_t length, char c) { return std::string(length - root.size(), c); };
    const std::string fits = Long(127, 'a'), tooLong = Long(128, 'b');
    Put(tooLong, "data");
    struct {
        std::string path;
        UINT style;
        bool opens;
    } cases[] = {
        {Path(fits), OF_CREATE, true},
        {Path(fits), OF_READ, true},
        {Path(fits), OF_DELETE, true},
        {Path(tooLong), OF_READ, false},
        {Path(tooLong), OF_EXIST, false},
        {Path(tooLong), OF_DELETE, false},
        {Path(Long(130, 'c')), OF_CREATE, false},
        {Path("x\\..\\" + fits.substr(5)) + "zzzzz", OF_CREATE, true},
        {Path(fits) + ". . .", OF_CREATE, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.size());
        SCOPED_TRACE(c.style);
        OFSTRUCT of{};
        HFILE file = OpenFile(c.path.c_str(), &of, c.style);
        if (file != HFILE_ERROR && c.style != OF_DELETE && c.style != OF_EXIST)
            _lclose(file);
        EXPECT_EQ(c.opens, file != HFILE_ERROR);
        EXPECT_EQ(c.opens ? 0 : ERROR_INVALID_DATA, of.nErrCode);
        EXPECT_EQ(c.opens ? 127u : 0u, strlen(of.szPathName));
    }
    EXPECT_EQ("data", Contents(tooLong));
    /* Rename and copy take paths up to MAX_PATH - 1 characters. */
    const std::string longer = Long(200, 'd');
    EXPECT_TRUE(CopyFileA(Path(tooLong).c_str(), Path(longer).c_str(), FALSE));
    EXPECT_EQ(0, FmRename(Path(longer).c_str(), Path("short").c_str()));
    EXPECT_EQ("data", Contents("short"));
}

/* CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 are devices in any folder,
 * in any case and with any extension. The serial ports are the host's on
 * Windows: only the native answers of AUX and COM1 are tested. */
TEST_F(PlatformFilesHandles, DeviceNamesAreDevices)
{
    Put("a.txt", "data");
    Folder("sub");
    /* The null device: opened by OF_CREATE, never found by a search; in a
     * folder that is not there, the path is not found. */
    OFSTRUCT of{};
    EXPECT_EQ(HFILE_ERROR, OpenFile(Path("nodir\\NUL").c_str(), &of, OF_CREATE));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, of.nErrCode);
    EXPECT_STREQ("\\\\.\\NUL", of.szPathName);
    FileHandle null(OpenFile(Path("sub\\Nul.txt").c_str(), &of, OF_CREATE | OF_SHARE_EXCLUSIVE));
    ASSERT_NE(HFILE_ERROR, null.file);
    EXPECT_STREQ("\\\\.\\Nul", of.szPathName);
    EXPECT_EQ(2u, _lwrite(null.file, "ab", 2));
    EXPECT_EQ(0, _llseek(null.file, 0, FILE_END));
    char buffer[4];
    EXPECT_EQ(0u, _lread(null.file, buffer, sizeof buffer));
    FileHandle again(_lopen(Path("NUL").c_str(), OF_READ)); /* the device shares with everyone */
    EXPECT_NE(HFILE_ERROR, again.file);
    EXPECT_EQ(HFILE_ERROR, OpenFile(Path("NUL").c_str(), &of, OF_READ));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, of.nErrCode);
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA(Path("con.txt").c_str()));
    EXPECT_TRUE(CopyFileA(Path("a.txt").c_str(), Path("NUL").c_str(), FALSE));

    struct {
        const char *name;
        DWORD create, remove, moveTo;
    } cases[] = {
        {"CON", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_BAD_DEV_TYPE},
        {"con .txt", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_BAD_DEV_TYPE},
        {"NUL.", ERROR_SUCCESS, ERROR_INVALID_PARAMETER, ERROR_BAD_DEV_TYPE},
        {"PRN", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_BAD_DEV_TYPE},
        {"lpt9.x", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_BAD_DEV_TYPE},
        {"COM2", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_BAD_DEV_TYPE},
        {"AUX", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS},
        {"com1.dat", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (HOST_SERIAL_PORTS && c.create == ERROR_ACCESS_DENIED)
            continue;
        std::string path = Path(c.name);
        /* Each call's answer: ERROR_SUCCESS, or its last error. */
        auto Answer = [](bool done) { return done ? (DWORD)ERROR_SUCCESS : GetLastError(); };
        FileHandle created(_lcreat(path.c_str(), 0));
        EXPECT_EQ(c.create, Answer(created.file != HFILE_ERROR));
        EXPECT_EQ(c.remove, Answer(DeleteFileA(path.c_str())));
        EXPECT_EQ(c.remove, Answer(MoveFileA(path.c_str(), Path("b.txt").c_str())));
        EXPECT_EQ(c.moveTo, Answer(MoveFileA(Path("a.txt").c_str(), path.c_str())));
    }
    /* A missing source answers first. */
    EXPECT_FALSE(MoveFileA(Path("missing.txt").c_str(), Path("CON").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ((std::set<std::string>{"a.txt", "sub"}), EntryNames());
    EXPECT_EQ("data", Contents("a.txt"));
}

/* A handle reads only if it was opened for reading, even nothing. */
TEST_F(PlatformFilesHandles, AHandleOpenedToWriteReadsNothing)
{
    Put("w.txt", "");
    OFSTRUCT of{};
    FileHandle writer(OpenFile(Path("w.txt").c_str(), &of, OF_WRITE));
    ASSERT_NE(HFILE_ERROR, writer.file);
    char c;
    SetLastError(0);
    EXPECT_EQ((UINT)HFILE_ERROR, _lread(writer.file, &c, 0));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
}

/* ---- the _l handle calls ---- */

TEST_F(PlatformFilesHandles, LopenAndLcreat)
{
    Put("f.txt", "contents");
    const std::pair<std::string, DWORD> failures[] = {
        {"missing.txt", ERROR_FILE_NOT_FOUND},
        {"nodir\\x.txt", ERROR_PATH_NOT_FOUND},
        {"f.txt\\", ERROR_INVALID_NAME},
    };
    for (const auto &[name, error] : failures) {
        SetLastError(0);
        EXPECT_EQ(HFILE_ERROR, _lopen(Path(name).c_str(), OF_READ)) << name;
        EXPECT_EQ(error, GetLastError()) << name;
    }
    {
        FileHandle file(_lopen(Path("f.txt").c_str(), OF_READWRITE));
        ASSERT_NE(HFILE_ERROR, file.file);
        EXPECT_EQ(1u, _lwrite(file.file, "C", 1));
        EXPECT_EQ("ontents", ReadRest(file.file));
    }
    {
        FileHandle file(_lcreat(Path("f.txt").c_str(), 0));
        ASSERT_NE(HFILE_ERROR, file.file);
    }
    EXPECT_EQ("", Contents("f.txt"));
}

TEST_F(PlatformFilesHandles, WritingNothingEndsTheFileAtThePosition)
{
    FileHandle file(_lcreat(Path("t.txt").c_str(), 0));
    ASSERT_NE(HFILE_ERROR, file.file);
    ASSERT_EQ(11u, _lwrite(file.file, "hello world", 11));
    ASSERT_EQ(5, _llseek(file.file, 5, FILE_BEGIN));
    EXPECT_EQ(0u, _lwrite(file.file, "ignored", 0));
    EXPECT_EQ(5, _llseek(file.file, 0, FILE_END));
    _lclose(file.file);
    file.file = HFILE_ERROR;
    EXPECT_EQ("hello", Contents("t.txt"));
}

struct SeekCase {
    LONG start;  /* position before the seek */
    LONG offset;
    int origin;
    LONG result; /* -1: fails, the position stays */
};

TEST_F(PlatformFilesHandles, SeekMovesFromEachOriginAndNeverBeforeTheStart)
{
    FileHandle file(_lcreat(Path("s.bin").c_str(), 0));
    ASSERT_NE(HFILE_ERROR, file.file);
    ASSERT_EQ(10u, _lwrite(file.file, "0123456789", 10));
    const SeekCase cases[] = {
        {0, 4, FILE_BEGIN, 4},     {4, 3, FILE_CURRENT, 7},   {7, -7, FILE_CURRENT, 0},
        {0, -2, FILE_END, 8},      {3, 0, FILE_END, 10},      {5, 20, FILE_BEGIN, 20},
        {5, -1, FILE_BEGIN, -1},   {5, -6, FILE_CURRENT, -1}, {5, -11, FILE_END, -1},
        {5, INT32_MIN, FILE_END, -1},
        /* The answer is the position's 32 bits: from 2 GB on a negative
         * LONG that is not HFILE_ERROR. */
        {0, INT32_MAX, FILE_BEGIN, INT32_MAX}, {INT32_MAX, 1, FILE_CURRENT, INT32_MIN},
        {INT32_MAX, INT32_MAX, FILE_CURRENT, -2},
    };
    for (const SeekCase &c : cases) {
        ASSERT_EQ(c.start, _llseek(file.file, c.start, FILE_BEGIN));
        SetLastError(0);
        EXPECT_EQ(c.result, _llseek(file.file, c.offset, c.origin))
            << "from " << c.start << " by " << c.offset << " origin " << c.origin;
        LONG expected = c.result == -1 ? c.start : c.result;
        EXPECT_EQ(expected, _llseek(file.file, 0, FILE_CURRENT));
        if (c.result == -1) {
            EXPECT_EQ((DWORD)ERROR_NEGATIVE_SEEK, GetLastError());
        }
    }
    /* At 4 GB - 1 the answer reads as HFILE_ERROR, but the seek is made
     * and no error is set. */
    ASSERT_EQ(INT32_MAX, _llseek(file.file, INT32_MAX, FILE_BEGIN));
    ASSERT_EQ(-2, _llseek(file.file, INT32_MAX, FILE_CURRENT));
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(-1, _llseek(file.file, 1, FILE_CURRENT));
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    EXPECT_EQ(-2, _llseek(file.file, -1, FILE_CURRENT));
    SetLastError(0);
    EXPECT_EQ(-1, _llseek(file.file, 0, 7));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());

    /* Writing past the end fills the gap with zeros; reading at the end
     * gives nothing. */
    ASSERT_EQ(12, _llseek(file.file, 12, FILE_BEGIN));
    ASSERT_EQ(1u, _lwrite(file.file, "!", 1));
    char buffer[8];
    EXPECT_EQ(0u, _lread(file.file, buffer, sizeof buffer));
    ASSERT_EQ(8, _llseek(file.file, 8, FILE_BEGIN));
    ASSERT_EQ(5u, _lread(file.file, buffer, sizeof buffer));
    EXPECT_EQ(std::string("89\0\0!", 5), std::string(buffer, 5));
}

TEST_F(PlatformFilesHandles, BadHandlesAreRefused)
{
    HFILE file = _lcreat(Path("c.txt").c_str(), 0);
    ASSERT_NE(HFILE_ERROR, file);
    EXPECT_EQ(0, _lclose(file));
    char c = 0;
    for (HFILE bad : {file, (HFILE)0}) {
        SetLastError(0);
        EXPECT_EQ(HFILE_ERROR, _lclose(bad));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        EXPECT_EQ((UINT)HFILE_ERROR, _lread(bad, &c, 1));
        EXPECT_EQ((UINT)HFILE_ERROR, _lwrite(bad, &c, 1));
        EXPECT_EQ(-1, _llseek(bad, 0, FILE_BEGIN));
    }
}

} // namespace
