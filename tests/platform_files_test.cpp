/*
 * platform_files_test.cpp: paths, copying, moving and deleting, short
 * paths and directory search (OpenFile and the _l handle calls are in
 * platform_files_handles_test.cpp).
 *
 * Each test works in a fresh folder: natively a temporary host folder
 * mapped as drive C:, on Windows a temporary folder on C: reached through
 * the real kernel32. Tests of what only the native layer has are in
 * platform_files_native_test.cpp.
 */
#include "support/deadline.h"
#include "support/wine_departures.h"
#include "support/platform_files_fixture.h"

#include <cerrno>
#include <cstring>

namespace {

/* ---- paths ---- */

TEST_F(PlatformFiles, DotDotStopsAtTheRootOfTheDrive)
{
    Put("f.txt", "data");
    Folder("sub");
    /* As many ".." as the root path has folders, and more, still land in
     * the folder: ".." never climbs above C:\. */
    std::string climbing = "C:\\..\\..\\..\\" + root.substr(3) + "sub\\..\\.\\f.txt";
    OFSTRUCT of{};
    FileHandle file(OpenFile(climbing.c_str(), &of, OF_READ));
    ASSERT_NE(HFILE_ERROR, file.file) << climbing;
    EXPECT_STREQ(Path("f.txt").c_str(), of.szPathName);
    EXPECT_EQ("data", ReadRest(file.file));
}

TEST_F(PlatformFiles, NamesAreFoundWhateverTheirCase)
{
    Folder("SubDir");
    Put("SubDir\\MixedCase.TXT", "mixed");
    OFSTRUCT of{};
    FileHandle file(OpenFile(Path("SUBDIR\\mixedcase.txt").c_str(), &of, OF_READ));
    ASSERT_NE(HFILE_ERROR, file.file);
    EXPECT_EQ("mixed", ReadRest(file.file));
    /* The full path keeps the names as they were given. */
    EXPECT_STREQ(Path("SUBDIR\\mixedcase.txt").c_str(), of.szPathName);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("subdir").c_str()));
}

TEST_F(PlatformFiles, ForwardSlashesAndTrailingDotsAreWindowsPaths)
{
    Folder("dir");
    Put("dir\\name.txt", "x");
    std::string slashed = Path("dir/name.txt");
    std::string dotted = Path("dir\\name.txt. .");
    for (const std::string &path : {slashed, dotted}) {
        OFSTRUCT of{};
        FileHandle file(OpenFile(path.c_str(), &of, OF_READ));
        EXPECT_NE(HFILE_ERROR, file.file) << path;
        EXPECT_STREQ(Path("dir\\name.txt").c_str(), of.szPathName) << path;
    }
}

TEST_F(PlatformFiles, RelativePathsFollowTheCurrentDirectory)
{
    Folder("Work\\Inner");
    Put("Work\\a.txt", "a");
    Put("top.txt", "top");
    ASSERT_TRUE(SetCurrentDirectoryA(Path("Work\\Inner").c_str()));
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(Path("Work\\Inner").c_str(), current);

    const std::pair<const char *, std::string> cases[] = {
        {"..\\a.txt", Path("Work\\a.txt")},
        {"..\\..\\top.txt", Path("top.txt")},
        {"C:..\\a.txt", Path("Work\\a.txt")}, /* drive-relative, the current directory is on C: */
    };
    for (const auto &[relative, full] : cases) {
        OFSTRUCT of{};
        FileHandle file(OpenFile(relative, &of, OF_READ));
        EXPECT_NE(HFILE_ERROR, file.file) << relative;
        EXPECT_STREQ(full.c_str(), of.szPathName) << relative;
    }

    ASSERT_TRUE(SetCurrentDirectoryA(".."));
    OFSTRUCT of{};
    FileHandle file(OpenFile("a.txt", &of, OF_READ));
    EXPECT_NE(HFILE_ERROR, file.file);
}

TEST_F(PlatformFiles, SetCurrentDirectoryWantsAnExistingFolder)
{
    Put("file.txt", "");
    const std::pair<std::string, DWORD> cases[] = {
        {Path("file.txt"), ERROR_DIRECTORY},
        {Path("missing"), ERROR_FILE_NOT_FOUND},
        {Path("missing\\deeper"), ERROR_PATH_NOT_FOUND},
    };
    for (const auto &[path, error] : cases) {
        SetLastError(0);
        EXPECT_FALSE(SetCurrentDirectoryA(path.c_str())) << path;
        EXPECT_EQ(error, GetLastError()) << path;
    }
}

TEST_F(PlatformFiles, NamesWindowsRefusesAreInvalid)
{
    OFSTRUCT of{};
    for (const char *name : {"a?b.txt", "a*b", "a<b", "a|b", "new\\"}) {
        EXPECT_EQ(HFILE_ERROR, OpenFile(Path(name).c_str(), &of, OF_CREATE)) << name;
        EXPECT_EQ(ERROR_INVALID_NAME, of.nErrCode) << name;
    }
}

/* ---- folders, copying, moving, deleting ---- */

TEST_F(PlatformFiles, CreateAndDeleteAnswerAsWindows)
{
    Put("file.txt", "");
    EXPECT_TRUE(CreateDirectoryA(Path("new").c_str(), nullptr));
    EXPECT_TRUE(Exists("new"));
    const std::pair<std::string, DWORD> cases[] = {
        {"new", ERROR_ALREADY_EXISTS},
        {"file.txt", ERROR_ALREADY_EXISTS},
        {"nodir\\new", ERROR_PATH_NOT_FOUND},
    };
    for (const auto &[name, error] : cases) {
        SetLastError(0);
        EXPECT_FALSE(CreateDirectoryA(Path(name).c_str(), nullptr)) << name;
        EXPECT_EQ(error, GetLastError()) << name;
    }
    const std::pair<std::string, DWORD> deletions[] = {
        {"new", ERROR_ACCESS_DENIED},
        {"missing.txt", ERROR_FILE_NOT_FOUND},
    };
    for (const auto &[name, error] : deletions) {
        SetLastError(0);
        EXPECT_FALSE(DeleteFileA(Path(name).c_str())) << name;
        EXPECT_EQ(error, GetLastError()) << name;
    }
    EXPECT_TRUE(DeleteFileA(Path("FILE.TXT").c_str()));
    EXPECT_FALSE(Exists("file.txt"));
}

TEST_F(PlatformFiles, CopyFileCopiesReplacesOrRefuses)
{
    Put("a.txt", "alpha");
    Put("b.txt", "bravo");
    Folder("dir");
    ASSERT_TRUE(CopyFileA(Path("a.txt").c_str(), Path("dir\\c.txt").c_str(), TRUE));
    EXPECT_EQ("alpha", Contents("dir\\c.txt"));
    ASSERT_TRUE(CopyFileA(Path("a.txt").c_str(), Path("B.TXT").c_str(), FALSE));
    EXPECT_EQ("alpha", Contents("b.txt"));

    struct CopyFailure {
        const char *from;
        const char *to;
        BOOL failIfExists;
        DWORD error;
    };
    Put("b.txt", "bravo");
    const CopyFailure cases[] = {
        {"a.txt", "b.txt", TRUE, ERROR_FILE_EXISTS},
        {"missing.txt", "x.txt", FALSE, ERROR_FILE_NOT_FOUND},
        {"a.txt", "nodir\\x.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {"a.txt", "dir", FALSE, ERROR_ACCESS_DENIED},
        {"dir", "x.txt", FALSE, ERROR_ACCESS_DENIED},
        {"a.txt", "A.TXT", FALSE, ERROR_SHARING_VIOLATION}, /* onto itself */
    };
    for (const CopyFailure &c : cases) {
        SetLastError(0);
        EXPECT_FALSE(CopyFileA(Path(c.from).c_str(), Path(c.to).c_str(), c.failIfExists)) << c.from << " " << c.to;
        EXPECT_EQ(c.error, GetLastError()) << c.from << " " << c.to;
    }
    EXPECT_EQ("alpha", Contents("a.txt"));
    EXPECT_EQ("bravo", Contents("b.txt"));
    EXPECT_FALSE(Exists("x.txt"));
}

/* A copy opens its target for writing: a file open with a mode that denies
 * writing is not replaced; one open for reading that shares everything is.
 * Its source is read whatever mode it is open in. */
TEST_F(PlatformFiles, CopyOntoAnOpenFileFollowsItsSharing)
{
    struct {
        UINT style;
        BOOL copied;
        const char *after;
    } cases[] = {
        {OF_WRITE | OF_SHARE_DENY_WRITE, FALSE, "open"},
        {OF_READWRITE | OF_SHARE_DENY_WRITE, FALSE, "open"},
        {OF_READ | OF_SHARE_DENY_NONE, TRUE, "source"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        Put("src.txt", "source");
        Put("open.txt", "open");
        OFSTRUCT of{};
        FileHandle held(OpenFile(Path("open.txt").c_str(), &of, c.style));
        ASSERT_NE(HFILE_ERROR, held.file);
        SetLastError(0);
        EXPECT_EQ(c.copied, CopyFileA(Path("src.txt").c_str(), Path("open.txt").c_str(), FALSE));
        if (!c.copied) {
            EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
        }
        EXPECT_EQ(c.after, Contents("open.txt"));
        EXPECT_TRUE(CopyFileA(Path("open.txt").c_str(), Path("copy.txt").c_str(), FALSE));
        EXPECT_EQ(c.after, Contents("copy.txt"));
    }
}

TEST_F(PlatformFiles, RenameMovesButNeverOntoAnotherFile)
{
    Put("old.txt", "data");
    Put("taken.txt", "other");
    Folder("dir");
    ASSERT_EQ(0, FmRename(Path("OLD.TXT").c_str(), Path("dir\\moved.txt").c_str()));
    EXPECT_FALSE(Exists("old.txt"));
    EXPECT_EQ("data", Contents("dir\\moved.txt"));

    errno = 0;
    EXPECT_NE(0, FmRename(Path("dir\\moved.txt").c_str(), Path("taken.txt").c_str()));
    EXPECT_TRUE(errno == EEXIST || errno == EACCES) << errno;
    EXPECT_EQ("data", Contents("dir\\moved.txt"));
    EXPECT_EQ("other", Contents("taken.txt"));

    errno = 0;
    EXPECT_NE(0, FmRename(Path("missing.txt").c_str(), Path("any.txt").c_str()));
    EXPECT_EQ(ENOENT, errno);

    SetLastError(0);
    EXPECT_FALSE(MoveFileA(Path("taken.txt").c_str(), Path("dir\\moved.txt").c_str()));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_TRUE(MoveFileA(Path("dir").c_str(), Path("folder").c_str()));
    EXPECT_EQ("data", Contents("folder\\moved.txt"));
}

/* ---- short paths ---- */

TEST_F(PlatformFiles, ShortPathAnswersTheNeededSizeWhenTheBufferIsSmall)
{
    Put("some long name.text", "");
    std::string path = Path("some long name.text");
    char full[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), full, sizeof full);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, strlen(full));
    std::vector<char> exact(length + 1, 'z');
    EXPECT_EQ(length + 1, GetShortPathNameA(path.c_str(), exact.data(), length));
    EXPECT_EQ(length, GetShortPathNameA(path.c_str(), exact.data(), length + 1));
    EXPECT_STREQ(full, exact.data());

    SetLastError(0);
    EXPECT_EQ(0u, GetShortPathNameA(Path("missing.txt").c_str(), full, sizeof full));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

/* The short form keeps the path as given: relative, with "." and "..",
 * the drive letter as written, separators as written; every name must
 * exist. Under Wine a name already short comes back in its case on disk
 * (Windows copies it as given). */
TEST_F(PlatformFiles, ShortPathKeepsThePathAsGiven)
{
    Folder("dir");
    Put("dir\\a.txt", "");
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    const struct {
        const char *path;
        const char *answer; /* null: no short form */
    } cases[] = {
        {"dir\\a.txt", "dir\\a.txt"},
        {"dir\\..\\dir\\.\\a.txt", "dir\\..\\dir\\.\\a.txt"},
        {"dir/a.txt", "dir/a.txt"},
        {"dir\\", "dir\\"},
        {"c:dir\\a.txt", "c:dir\\a.txt"},
        {"dir\\a.txt.", "dir\\a.txt"}, /* the name found: the dot is not part of it */
        {"\\", "\\"},
        {"DIR\\A.TXT", WineDeparts(Departure::ShortAsGiven) ? "dir\\a.txt" : "DIR\\A.TXT"},
        {"dir\\none.txt", nullptr},
        {"none\\a.txt", nullptr},
        {"dir\\a*.txt", nullptr},
    };
    for (const auto &c : cases) {
        char answer[MAX_PATH] = {};
        DWORD length = GetShortPathNameA(c.path, answer, sizeof answer);
        if (c.answer == nullptr) {
            EXPECT_EQ(0u, length) << c.path << " gave " << answer;
            continue;
        }
        EXPECT_EQ(strlen(c.answer), length) << c.path;
        EXPECT_STREQ(c.answer, answer) << c.path;
    }
}

/* Names with letters of the code page beyond ASCII: found whatever their
 * case, as the file system folds the code page's letters; a letter that a
 * comparison weighs as two ("\xe6" as "ae") is still another name. */
TEST_F(PlatformFiles, CodePageLettersInNamesAreFoundWhateverTheirCase)
{
    const struct {
        const char *made;
        const char *opened;
        bool found;
    } cases[] = {
        {"n\xe9.txt", "N\xc9.TXT", true},
        {"\xe6on.txt", "\xc6ON.txt", true},
        {"\x9a\xfe.dat", "\x8a\xde.DAT", true}, /* s caron, thorn */
        {"y\xff", "Y\x9f", true},                /* y diaeresis */
        {"\xe6.txt", "ae.txt", false},
        {"\xdf.txt", "ss.txt", false},
        {"o.txt", "\xf3.txt", false},
    };
    for (const auto &c : cases) {
        OFSTRUCT of{};
        HFILE made = OpenFile(Path(c.made).c_str(), &of, OF_CREATE | OF_WRITE);
        ASSERT_NE(HFILE_ERROR, made) << c.made;
        _lclose(made);
        FileHandle file(OpenFile(Path(c.opened).c_str(), &of, OF_READ));
        EXPECT_EQ(c.found, file.file != HFILE_ERROR) << c.made << " opened as " << c.opened;
        WIN32_FIND_DATAA data{};
        HANDLE search = FindFirstFileA(Path(c.made).c_str(), &data);
        ASSERT_NE(INVALID_HANDLE_VALUE, search) << c.made;
        EXPECT_STREQ(c.made, data.cFileName);
        FindClose(search);
        DeleteFileA(Path(c.made).c_str());
    }
}

/* ---- directory search ---- */

TEST_F(PlatformFilesFind, PatternsMatchIgnoringCase)
{
    using Set = std::set<std::string>;
    EXPECT_EQ((Set{".", "..", "A.TXT", "abcbc", "b.txt", "c.dat", "Sub"}), NameSet("Find\\*"));
    EXPECT_EQ((Set{".", "..", "A.TXT", "abcbc", "b.txt", "c.dat", "Sub"}), NameSet("Find\\*.*"));
    EXPECT_EQ((Set{"A.TXT", "b.txt"}), NameSet("find\\*.Txt"));
    EXPECT_EQ((Set{"c.dat"}), NameSet("Find\\?.DAT"));
    EXPECT_EQ((Set{"abcbc"}), NameSet("Find\\a*bc"));
    EXPECT_EQ((Set{"abcbc"}), NameSet("Find\\*b*c"));
    EXPECT_EQ((Set{"A.TXT"}), NameSet("Find\\a.txt"));
    EXPECT_EQ((Set{"Find"}), NameSet("find"));
}

TEST_F(PlatformFilesFind, EntriesCarryAttributesAndSizes)
{
    WIN32_FIND_DATAA data;
    const std::pair<const char *, DWORD> cases[] = {{"Find\\b.txt", 3}, {"Find\\Sub", 0}, {"Find\\c.dat", 0}};
    for (const auto &[pattern, size] : cases) {
        HANDLE search = FindFirstFileA(Path(pattern).c_str(), &data);
        ASSERT_NE(INVALID_HANDLE_VALUE, search) << pattern;
        bool folder = std::string(pattern) == "Find\\Sub";
        EXPECT_EQ(folder, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) << pattern;
        EXPECT_EQ(size, data.nFileSizeLow) << pattern;
        EXPECT_EQ(0u, data.nFileSizeHigh) << pattern;
        EXPECT_NE(0u, data.ftLastWriteTime.dwHighDateTime) << pattern;
        FindClose(search);
    }
}

TEST_F(PlatformFilesFind, NothingFoundAndBadHandles)
{
    const std::pair<const char *, DWORD> cases[] = {
        {"Find\\*.none", ERROR_FILE_NOT_FOUND},
        {"Missing\\*", ERROR_PATH_NOT_FOUND},
        {"Find\\", ERROR_FILE_NOT_FOUND},
    };
    WIN32_FIND_DATAA data;
    for (const auto &[pattern, error] : cases) {
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA(Path(pattern).c_str(), &data)) << pattern;
        EXPECT_EQ(error, GetLastError()) << pattern;
    }
    /* The tool asks for a next match when no search is open. */
    SetLastError(0);
    EXPECT_FALSE(FindNextFileA(nullptr, &data));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(FindClose(nullptr));
}

} // namespace

namespace {

/* ---- entries of the host that are not files ---- */

/* A device of the host, reached through the drive of the host's root (Z:
 * under Wine, mapped so natively): an open's search does not find it, a
 * copy from it is refused at once and makes nothing, and a search lists
 * it as an entry of no size, on both builds alike. The native build's
 * answers to FIFOs and to creates and copies onto such entries are in
 * fileops_devices_native_test.cpp. */
TEST_F(PlatformFiles, AHostDeviceIsNotOpenedNorCopiedButListed)
{
#ifndef _WIN32
    PlatformSetDrive('Z', "/");
#endif
    const char *zero = "Z:\\dev\\zero";
    std::string copy = Path("copy.bin");
    std::optional<DWORD> error = WithinDeadline([&] {
        OFSTRUCT of{};
        return OpenFile(zero, &of, OF_READ) == HFILE_ERROR ? (DWORD)of.nErrCode : 0u;
    });
    ASSERT_TRUE(error.has_value()) << "the open did not answer within the deadline";
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, *error);
    error = WithinDeadline([&] { return CopyFileA(zero, copy.c_str(), FALSE) ? 0u : GetLastError(); });
    ASSERT_TRUE(error.has_value()) << "the copy did not answer within the deadline";
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, *error);
    EXPECT_FALSE(Exists("copy.bin"));

    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(zero, &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_STREQ("zero", data.cFileName);
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, data.dwFileAttributes);
    EXPECT_EQ(0u, data.nFileSizeLow);
    FindClose(search);
#ifndef _WIN32
    PlatformSetDrive('Z', nullptr);
#endif
}

} // namespace
