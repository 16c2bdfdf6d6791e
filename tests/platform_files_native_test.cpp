/*
 * platform_files_native_test.cpp: what only the native layer's file calls
 * have: drive letters mapped to host folders and the host's own paths,
 * Windows' rules that the native layer keeps over a host that does not
 * (handle values, changing a name's case), the case-blind lookup through
 * a folder changed behind its index, and short paths and search order on
 * host volumes. Each test works in a fresh
 * HostFolder mapped as drive C:.
 */
#include "support/platform_files_fixture.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST_F(PlatformFiles, DriveLettersMapToHostFolders)
{
    char hostPath[4096];
    ASSERT_TRUE(PlatformHostPath("C:\\x\\y.txt", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/x/y.txt", hostPath);
    ASSERT_TRUE(PlatformHostPath("c:/..\\..\\etc/./passwd", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/etc/passwd", hostPath);

    Folder("d");
    PlatformSetDrive('d', (host + "/d/").c_str());
    ASSERT_TRUE(PlatformHostPath("D:\\..\\file", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/d/file", hostPath);
    PlatformSetDrive('D', nullptr);
    EXPECT_FALSE(PlatformHostPath("D:\\file", hostPath, sizeof hostPath));

    /* A drive with no folder: no path there exists. */
    OFSTRUCT of{};
    EXPECT_EQ(HFILE_ERROR, OpenFile("Q:\\new.txt", &of, OF_CREATE));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, of.nErrCode);
    EXPECT_FALSE(CreateDirectoryA("Q:\\dir", nullptr));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());

    /* A host path that does not fit is refused, not cut. */
    EXPECT_FALSE(PlatformHostPath("C:\\x", hostPath, host.size() + 2));
    EXPECT_TRUE(PlatformHostPath("C:\\x", hostPath, host.size() + 3));
}

TEST_F(PlatformFiles, HostPathsUseTheCaseOnDisk)
{
    Folder("Data\\Deep");
    Put("Data\\Deep\\Report.TXT", "");
    char hostPath[4096];
    ASSERT_TRUE(PlatformHostPath("C:\\DATA\\deep\\report.txt", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/Data/Deep/Report.TXT", hostPath);
    /* Names that do not exist stay as given, below existing ones found. */
    ASSERT_TRUE(PlatformHostPath("C:\\data\\New\\File.txt", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/Data/New/File.txt", hostPath);

    /* Names the host tells apart by case alone: the exact one wins, else
     * the first in byte order. */
    Put("Twin.txt", "upper");
    Put("twin.txt", "lower");
    ASSERT_TRUE(PlatformHostPath("C:\\twin.txt", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/twin.txt", hostPath);
    ASSERT_TRUE(PlatformHostPath("C:\\TWIN.TXT", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/Twin.txt", hostPath);
}

/* A lookup remembered for a path text (a profile is looked up on every
 * read) never outlives what it rests on: the names on disk, the drive
 * table and the current directory. Each case looks the path up twice
 * before the change, so that the second answer is a remembered one. */
TEST_F(PlatformFiles, RememberedLookupsFollowEveryChange)
{
    char hostPath[4096];
    struct stat info;
    auto lookUp = [&](const char *path) {
        for (int i = 0; i < 2; i++)
            EXPECT_TRUE(PlatformHostPathInfo(path, hostPath, sizeof hostPath, &info)) << path;
        return std::string(hostPath);
    };
    Folder("Dir");
    Folder("Dir2");
    Put("Dir\\a.ini", "x");
    Put("Dir2\\a.ini", "yy");
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("C:\\Dir\\a.ini"));

    /* The file gone and one of another case made: found ignoring case. */
    std::filesystem::remove(HostOf("Dir\\a.ini"));
    Put("Dir\\A.INI", "zzz");
    EXPECT_EQ(host + "/Dir/A.INI", lookUp("C:\\Dir\\a.ini"));
    EXPECT_EQ(3, info.st_size);
    /* Both spellings on disk: the exact one wins again. */
    Put("Dir\\a.ini", "x");
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("C:\\Dir\\a.ini"));
    EXPECT_EQ(1, info.st_size);
    /* None left: the path names nothing. */
    std::filesystem::remove(HostOf("Dir\\a.ini"));
    std::filesystem::remove(HostOf("Dir\\A.INI"));
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("C:\\Dir\\a.ini"));
    EXPECT_EQ(0u, info.st_nlink);

    /* "NAME\" names a folder; a file put in its place is not found. */
    Folder("Sub");
    lookUp("C:\\Sub\\");
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    std::filesystem::remove(HostOf("Sub"));
    Put("Sub", "");
    lookUp("C:\\Sub\\");
    EXPECT_EQ(0u, info.st_nlink);

    /* A relative path follows the current directory. */
    Put("Dir\\a.ini", "x");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir"));
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("a.ini"));
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("C:a.ini"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir2"));
    EXPECT_EQ(host + "/Dir2/a.ini", lookUp("a.ini"));
    EXPECT_EQ(host + "/Dir2/a.ini", lookUp("C:a.ini"));
    PlatformSetCurrentDirectory("C:\\Dir");
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("a.ini"));

    /* A drive mapped elsewhere: the same text, another file. */
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("C:\\Dir\\a.ini"));
    PlatformSetDrive('C', (host + "/Dir2").c_str());
    EXPECT_EQ(host + "/Dir2/Dir/a.ini", lookUp("C:\\Dir\\a.ini"));
    EXPECT_EQ(0u, info.st_nlink);
    PlatformSetDrive('C', host.c_str());
    EXPECT_EQ(host + "/Dir/a.ini", lookUp("C:\\Dir\\a.ini"));
    EXPECT_NE(0u, info.st_nlink);
}

/* A name in another case is found through an index of its folder's names;
 * a folder changed behind the index between two lookups, by this process
 * or by another one, is seen at the second lookup. Each case runs with
 * the first lookup just after the folder was made (the change may fall
 * in the same step of the file system's clock) and after a pause (the
 * index is then trusted as long as the folder shows no change). */
TEST_F(PlatformFiles, LookupsSeeAFolderChangedBehindTheIndex)
{
    namespace fs = std::filesystem;
    const struct {
        const char *what;
        std::vector<const char *> before; /* the files of the folder */
        const char *asked;                /* never spelled as on disk */
        std::function<void(const fs::path &)> change;
        const char *found; /* the entry on disk, or none */
    } cases[] = {
        {"a name added", {"other.txt"}, "NEW.TXT", [](const fs::path &dir) { std::ofstream(dir / "new.txt"); },
         "new.txt"},
        {"the name removed", {"old.txt"}, "OLD.TXT", [](const fs::path &dir) { fs::remove(dir / "old.txt"); },
         nullptr},
        {"renamed in another case", {"name.txt"}, "NAME.TXT",
         [](const fs::path &dir) { fs::rename(dir / "name.txt", dir / "Name.Txt"); }, "Name.Txt"},
        {"renamed to another name", {"one.txt"}, "ONE.TXT",
         [](const fs::path &dir) { fs::rename(dir / "one.txt", dir / "two.txt"); }, nullptr},
        {"a spelling that sorts first added", {"twin.txt"}, "Twin.txt",
         [](const fs::path &dir) { std::ofstream(dir / "TWIN.TXT"); }, "TWIN.TXT"},
        {"the folder replaced by another", {"a.txt"}, "A.TXT",
         [](const fs::path &dir) {
             fs::rename(dir, dir.string() + ".old");
             fs::create_directory(dir);
             std::ofstream(dir / "A.txt");
         },
         "A.txt"},
        {"a name added and the folder's time set back", {"a.txt"}, "B.TXT",
         [](const fs::path &dir) {
             struct stat info;
             stat(dir.c_str(), &info);
             std::ofstream(dir / "b.txt");
             const struct timespec times[2] = {info.st_atim, info.st_mtim};
             utimensat(AT_FDCWD, dir.c_str(), times, 0);
         },
         "b.txt"},
    };
    auto inOtherProcess = [](const std::function<void(const fs::path &)> &change, const fs::path &dir) {
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            change(dir);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    };
    char hostPath[4096];
    struct stat info;
    for (bool pause : {false, true})
        for (bool other : {false, true})
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.what) + (other ? ", by another process" : ", by this one") +
                             (pause ? ", after a pause" : ""));
                fs::remove_all(HostOf("Dir"));
                fs::remove_all(HostOf("Dir.old"));
                Folder("Dir");
                for (const char *name : c.before)
                    Put(std::string("Dir\\") + name, "");
                if (pause)
                    std::this_thread::sleep_for(std::chrono::milliseconds(80));
                std::string asked = std::string("C:\\Dir\\") + c.asked;
                ASSERT_TRUE(PlatformHostPathInfo(asked.c_str(), hostPath, sizeof hostPath, &info));
                if (other)
                    inOtherProcess(c.change, HostOf("Dir"));
                else
                    c.change(HostOf("Dir"));
                ASSERT_TRUE(PlatformHostPathInfo(asked.c_str(), hostPath, sizeof hostPath, &info));
                if (c.found != nullptr) {
                    EXPECT_EQ(host + "/Dir/" + c.found, hostPath);
                    EXPECT_NE(0u, info.st_nlink);
                } else {
                    EXPECT_EQ(host + "/Dir/" + c.asked, hostPath);
                    EXPECT_EQ(0u, info.st_nlink);
                }
            }
    fs::remove_all(HostOf("Dir.old"));
}

TEST_F(PlatformFiles, DriveRelativeGoesToTheRootOfAnotherDrive)
{
    Folder("d");
    Put("name.txt", "on C");
    PlatformSetDrive('D', (host + "/d").c_str());
    PlatformSetCurrentDirectory("D:\\");
    char hostPath[4096];
    ASSERT_TRUE(PlatformHostPath("C:name.txt", hostPath, sizeof hostPath));
    EXPECT_EQ(host + "/name.txt", hostPath);
    ASSERT_TRUE(PlatformHostPath("\\x", hostPath, sizeof hostPath)); /* the current drive's root */
    EXPECT_EQ(host + "/d/x", hostPath);
    PlatformSetDrive('D', nullptr);
}

TEST_F(PlatformFiles, AFullPathLongerThanMaxPathIsRefused)
{
    std::string deep = "C:\\" + std::string(200, 'd');
    PlatformSetCurrentDirectory(deep.c_str());
    OFSTRUCT of{};
    EXPECT_EQ(HFILE_ERROR, OpenFile(std::string(60, 'f').c_str(), &of, OF_CREATE));
    EXPECT_EQ(ERROR_INVALID_DATA, of.nErrCode); /* OpenFile's own, smaller limit */
    EXPECT_EQ(HFILE_ERROR, _lopen(("C:\\" + std::string(MAX_PATH, 'f')).c_str(), OF_READ));
    EXPECT_EQ((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
}

TEST_F(PlatformFiles, HandlesAreNeverZeroOrMinusOne)
{
    std::vector<HFILE> handles;
    for (int i = 0; i < 8; i++) {
        handles.push_back(_lcreat(Path("h" + std::to_string(i)).c_str(), 0));
        EXPECT_GT(handles.back(), 0);
    }
    for (HFILE file : handles)
        EXPECT_EQ(0, _lclose(file));
}

/* A position that needs more than 32 bits fails and the position stays,
 * as Windows documents _llseek (SetFilePointer without its high word);
 * Wine moves there and answers the low 32 bits. Up to 4 GB - 1 both agree
 * (platform_files_handles_test.cpp). The file grows sparse past 4 GB - 2. */
TEST_F(PlatformFiles, ASeekPastFourGigabytesFailsAndThePositionStays)
{
    FileHandle file(_lcreat(Path("big.bin").c_str(), 0));
    ASSERT_NE(HFILE_ERROR, file.file);
    ASSERT_EQ(INT32_MAX, _llseek(file.file, INT32_MAX, FILE_BEGIN));
    ASSERT_EQ(-2, _llseek(file.file, INT32_MAX, FILE_CURRENT));
    ASSERT_EQ(1u, _lwrite(file.file, "x", 1)); /* the file is 4 GB - 1 long */
    const struct {
        LONG offset;
        int origin;
    } cases[] = {{2, FILE_CURRENT}, {1, FILE_END}, {INT32_MAX, FILE_END}};
    for (const auto &c : cases) {
        ASSERT_EQ(-2, _llseek(file.file, -1, FILE_END));
        SetLastError(0);
        EXPECT_EQ(-1, _llseek(file.file, c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
        EXPECT_EQ(-2, _llseek(file.file, 0, FILE_CURRENT));
    }
}

/* Every failing return is noted with the call's name and its error, for
 * fmclient --failed-calls; a call that succeeds notes nothing, and a take
 * forgets what it handed out. */
TEST_F(PlatformFiles, FailedCallsAreNotedByNameAndError)
{
    PlatformFailedCall calls[4];
    PlatformTakeFailedCalls(calls, 4);
    FileHandle file(_lcreat(Path("here.txt").c_str(), 0));
    ASSERT_NE(HFILE_ERROR, file.file);
    EXPECT_EQ(0u, PlatformTakeFailedCalls(calls, 4));

    OFSTRUCT of{};
    EXPECT_EQ(HFILE_ERROR, OpenFile(Path("missing.txt").c_str(), &of, OF_READ));
    EXPECT_FALSE(CopyFileA(Path("missing.txt").c_str(), Path("copy.txt").c_str(), FALSE));
    ASSERT_EQ(2u, PlatformTakeFailedCalls(calls, 4));
    EXPECT_STREQ("OpenFile", calls[0].call);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, calls[0].error);
    EXPECT_STREQ("CopyFileA", calls[1].call);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, calls[1].error);
    EXPECT_EQ(0u, PlatformTakeFailedCalls(calls, 4));
}

TEST_F(PlatformFiles, RenameCanChangeTheCaseOfAName)
{
    Put("name.txt", "data");
    ASSERT_EQ(0, FmRename(Path("name.txt").c_str(), Path("NAME.TXT").c_str()));
    EXPECT_EQ("data", Contents("NAME.TXT"));
    EXPECT_FALSE(Exists("name.txt"));
}

TEST_F(PlatformFiles, CopyKeepsTheReadOnlyAttribute)
{
    Put("a.txt", "alpha");
    ASSERT_TRUE(SetFileAttributesA(Path("a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CopyFileA(Path("a.txt").c_str(), Path("b.txt").c_str(), FALSE));
    EXPECT_EQ("alpha", Contents("b.txt"));
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_READONLY, GetFileAttributesA(Path("b.txt").c_str()));
}

/* Host volumes have no 8.3 names: a name not already short is given as it
 * is written on disk; a short one as given. */
TEST_F(PlatformFiles, ShortPathOfALongNameIsItsNameOnDisk)
{
    Folder("Long Folder");
    Put("Long Folder\\Long Name.text", "");
    char answer[MAX_PATH];
    const char *given = "c:\\long folder\\.\\..\\LONG FOLDER\\long name.text";
    const char *shortForm = "c:\\Long Folder\\.\\..\\Long Folder\\Long Name.text";
    EXPECT_EQ(strlen(shortForm), GetShortPathNameA(given, answer, sizeof answer));
    EXPECT_STREQ(shortForm, answer);

    memset(answer, 'z', sizeof answer);
    EXPECT_EQ(30u, GetShortPathNameA("C:\\Long Folder\\Long Name.text", answer, 29));
    EXPECT_EQ('z', answer[0]);

    /* Names are looked up one at a time: the first missing one is the
     * file not found. */
    SetLastError(0);
    EXPECT_EQ(0u, GetShortPathNameA("C:\\nodir\\x.txt", answer, sizeof answer));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

/* The host holds names in UTF-8: a name the tool makes in the code page
 * shows there in UTF-8, a name a host user gives in UTF-8 reaches the tool
 * in the code page, and a name stored byte for byte in the code page (as
 * an earlier build did) stays reachable. A character outside the code page
 * reads as '?'. */
TEST_F(PlatformFiles, HostNamesAreUtf8)
{
    OFSTRUCT of{};
    HFILE made = OpenFile(Path("n\xe9\x80.txt").c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(HFILE_ERROR, made);
    _lclose(made);
    EXPECT_EQ((std::set<std::string>{"n\xc3\xa9\xe2\x82\xac.txt"}), EntryNames());
    DeleteFileA(Path("n\xe9\x80.txt").c_str());

    Put("\xc3\xa9t\xc3\xa9.txt", "utf8");
    Put("old\xe9.txt", "raw");
    Put("\xe6\x97\xa5.txt", "cjk");
    std::set<std::string> found;
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA(Path("*.txt").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    do
        found.insert(data.cFileName);
    while (FindNextFileA(search, &data));
    FindClose(search);
    EXPECT_EQ((std::set<std::string>{"?.txt", "old\xe9.txt", "\xe9t\xe9.txt"}), found);
    for (const auto &[name, contents] : {std::pair<std::string, std::string>{"\xc9T\xc9.TXT", "utf8"},
                                         {"OLD\xc9.txt", "raw"}}) {
        FileHandle file(OpenFile(Path(name).c_str(), &of, OF_READ));
        ASSERT_NE(HFILE_ERROR, file.file) << name;
        EXPECT_EQ(contents, ReadRest(file.file));
    }
}

TEST_F(PlatformFilesFind, EntriesComeDotsFirstThenSortedIgnoringCase)
{
    std::vector<std::string> expected{".", "..", "A.TXT", "abcbc", "b.txt", "c.dat", "Sub"};
    EXPECT_EQ(expected, Names("Find\\*"));
    /* A drive's root has no "." or "..". */
    EXPECT_EQ((std::vector<std::string>{"Find"}), Names("*"));
    /* A closed search is no handle. */
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("C:\\Find\\*", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(FindClose(search));
}

} // namespace
