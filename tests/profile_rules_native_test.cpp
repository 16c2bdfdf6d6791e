/*
 * profile_rules_native_test.cpp: the native profile reader's own promises:
 * its parse cache never answers from a file that another writer has
 * changed, and a write that cannot complete leaves the old file.
 */
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/profile_rules_fixture.h"

namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

/* ---- the native reader's cache and safe writes ----------------------- */

/* Another writer changes the file in place, keeping its size, its inode
 * and, through utimensat, its modification time: the change time still
 * tells. The file is old enough to be kept from its first read on. */
TEST_F(ProfileRules, AChangedFileIsNeverAnsweredFromTheCache)
{
    DWORD answer;
    PutFile("[S]\r\nK=aaaa\r\n");
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, hostIni.c_str(), old, 0));
    usleep(200 * 1000); /* past the settle time of its change time too */
    EXPECT_EQ("aaaa"s + '\0', Get("S", "K", "", 64, &answer));
    struct stat before;
    ASSERT_EQ(0, stat(hostIni.c_str(), &before));
    {
        FILE *f = fopen(hostIni.c_str(), "r+b");
        ASSERT_NE(nullptr, f);
        fseek(f, 7, SEEK_SET);
        fputs("bbbb", f);
        fclose(f);
    }
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, hostIni.c_str(), times, 0));
    EXPECT_EQ("bbbb"s + '\0', Get("S", "K", "", 64, &answer));

    /* Renamed over by another file of the same size. */
    std::ofstream(HostOf("OTHER.INI"), std::ios::binary) << "[S]\r\nK=cccc\r\n";
    fs::rename(HostOf("OTHER.INI"), hostIni);
    EXPECT_EQ("cccc"s + '\0', Get("S", "K", "", 64, &answer));

    /* Removed. */
    fs::remove(hostIni);
    EXPECT_EQ("gone"s + '\0', Get("S", "K", "gone", 64, &answer));
}

TEST_F(ProfileRules, ReadsAreTheSameWithTheCacheOff)
{
    PutFile(shapes);
    for (int on : {0, 1}) {
        StandIn_SetProfileCache(on);
        DWORD answer;
        EXPECT_EQ("Hello World"s + '\0', Get("main", "name", "", 64, &answer));
        EXPECT_TRUE(VantrelWritePrivateProfileString("Main", "Name", on ? "one" : "zero",
                                                     ini.c_str()));
        EXPECT_EQ((on ? "one"s : "zero"s) + '\0', Get("main", "name", "", 64, &answer));
        EXPECT_TRUE(VantrelWritePrivateProfileString("Main", "Name", "Hello World", ini.c_str()));
    }
}

/* A write that cannot complete answers FALSE and leaves the file whole:
 * a read-only file, a folder without room for the temporary file (no
 * write right on it), a file size limit that the new text passes. */
TEST_F(ProfileRules, AFailedWriteLeavesTheOldFile)
{
    const std::string before = "[S]\r\nK=old\r\n";
    PutFile(before);
    chmod(hostIni.c_str(), 0444);
    EXPECT_FALSE(VantrelWritePrivateProfileString("S", "K", "new", ini.c_str()));
    EXPECT_EQ(before, FileText());
    chmod(hostIni.c_str(), 0644);

    if (geteuid() != 0) { /* the superuser writes anywhere */
        chmod(host.c_str(), 0555);
        EXPECT_FALSE(VantrelWritePrivateProfileString("S", "K", "new", ini.c_str()));
        chmod(host.c_str(), 0755);
        EXPECT_EQ(before, FileText());
    }

    /* The disk fills up half way: the limit lets the temporary file reach
     * 64 bytes only. */
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        BOOL ok = VantrelWritePrivateProfileString("S", "Long", std::string(200, 'x').c_str(), ini.c_str());
        _exit(ok ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write answered TRUE";
    EXPECT_EQ(before, FileText());
    /* No temporary file is left behind. */
    EXPECT_EQ(1, std::distance(fs::directory_iterator(host), fs::directory_iterator()));
}

} // namespace
