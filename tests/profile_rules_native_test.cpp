/*
 * profile_rules_native_test.cpp: the native profile reader's own promises:
 * its parse cache never answers from a file that another writer has
 * changed, and a write that cannot complete leaves the old file; a file
 * busy with another program's save is never taken for a missing one;
 * writers in two processes keep each other's keys; a killed writer leaves
 * the old or the new file and no litter; rights are the file's own, and a
 * write keeps owner, mode and links (played as the user "nobody"); DOS
 * device names and files that are not regular files answer at once.
 */
#include <atomic>
#include <chrono>
#include <csignal>
#include <grp.h>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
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


/* ---- other writers ---------------------------------------------------- */

/* Whether the profile text holds `line`. */
bool Holds(const std::string &text, const std::string &line)
{
    return text.find(line) != std::string::npos;
}

/* Another program saves the profile over and over the safe way (a new file
 * renamed over it), always with its section [Other]; the tool meanwhile
 * writes its own key and reads one of [Other]. No version the tool writes
 * may lack [Other], and no read may miss its key. Bounded in time. Played
 * again with every lookup of the path showing no links, as one can while
 * the file is renamed over: only opening the file says it is missing. */
TEST_F(ProfileRules, AnotherProgramsSavesAreNeverLost)
{
    auto play = [&] {
        std::string other = "[Other]\r\n";
        for (int i = 0; i < 51; i++)
            other += "key" + std::to_string(i) + "=value\r\n";
        PutFile(other);
        std::atomic<bool> stop{false};
        std::thread saver([&] {
            const std::string temporary = (fs::path(host) / "save.tmp").string();
            for (unsigned n = 0; !stop; n++) {
                std::ofstream(temporary, std::ios::binary) << other << "saved=" << n << "\r\n";
                rename(temporary.c_str(), hostIni.c_str());
            }
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int lost = 0, missed = 0, refused = 0, writes = 0;
        for (; writes < 3000 && std::chrono::steady_clock::now() < deadline; writes++) {
            refused += !VantrelWritePrivateProfileString("Mine", "count", std::to_string(writes).c_str(), ini.c_str());
            std::string text = FileText();
            lost += !Holds(text, "[Other]") && text != "<none>";
            char value[16];
            VantrelGetPrivateProfileString("Other", "key50", "", value, sizeof value, ini.c_str());
            missed += std::string(value) != "value";
        }
        stop = true;
        saver.join();
        EXPECT_EQ(0, lost) << "of " << writes << " writes";
        EXPECT_EQ(0, missed) << "of " << writes << " reads";
        EXPECT_EQ(0, refused) << "of " << writes << " writes";
    };
    for (int noLinks : {0, 1}) {
        SCOPED_TRACE(noLinks ? "the lookup shows no links" : "the lookup as it is");
        StandIn_SetProfileLinksSeam(noLinks);
        play();
        StandIn_SetProfileLinksSeam(0);
    }
}

/* Two processes write different keys of one profile at once: every key
 * stays, and so does the one that was there before. */
TEST_F(ProfileRules, TwoWriterProcessesKeepEachOthersKeys)
{
    PutFile("[S]\r\nbefore=1\r\n");
    constexpr int KEYS = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            bool all = true;
            for (int i = 0; i < KEYS; i++)
                all = VantrelWritePrivateProfileString(w ? "S" : "T", (std::string(1, (char)('a' + w)) +
                                                                      std::to_string(i)).c_str(),
                                                       "v", ini.c_str()) &&
                      all;
            _exit(all ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write answered FALSE";
    }
    DWORD answer;
    EXPECT_EQ("1"s + '\0', Get("S", "before", "", 64, &answer));
    for (int i = 0; i < KEYS; i++) {
        EXPECT_EQ("v"s + '\0', Get("T", ("a" + std::to_string(i)).c_str(), "", 64, &answer)) << i;
        EXPECT_EQ("v"s + '\0', Get("S", ("b" + std::to_string(i)).c_str(), "", 64, &answer)) << i;
    }
}

/* A writer killed at any moment leaves the old file or the new one whole,
 * and at most one file of its own beside it, which the next write of the
 * profile removes. */
TEST_F(ProfileRules, AKilledWriterLeavesAWholeFileAndNoLitter)
{
    const std::string big(1 << 20, 'x');
    PutFile("[S]\r\nkeep=1\r\nbig=" + big + "\r\n");
    const std::set<std::string> entries = EntryNames();
    for (int kill = 0; kill < 12; kill++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; n++)
                VantrelWritePrivateProfileString("S", "big", (std::to_string(n % 10) + big).c_str(), ini.c_str());
        }
        usleep(20000 + 7000 * kill);
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string text = FileText();
        EXPECT_EQ(0u, text.find("[S]\r\nkeep=1\r\nbig=")) << "kill " << kill;
        /* The old value, or a new one: a digit more. */
        size_t whole = std::string("[S]\r\nkeep=1\r\nbig=").size() + big.size() + 2;
        EXPECT_TRUE(text.size() == whole || text.size() == whole + 1) << "kill " << kill << ": " << text.size();
        EXPECT_EQ(text.size() - 2, text.find("\r\n", 16)) << "kill " << kill;
        EXPECT_LE(EntryNames().size(), entries.size() + 1) << "kill " << kill;
    }
    EXPECT_TRUE(VantrelWritePrivateProfileString("S", "after", "1", ini.c_str()));
    EXPECT_EQ(entries, EntryNames());
}

/* ---- rights, as the user "nobody" -------------------------------------- */

constexpr uid_t NOBODY = 65534;

/* Runs `body` in a child process as the user "nobody" when this process is
 * the superuser (as itself otherwise); answers what the body reported. */
template <class Body>
std::string AsUnprivilegedUser(Body body)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string report;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
            report = "cannot become an unprivileged user";
        else
            report = body();
        ssize_t written = write(ends[1], report.data(), report.size());
        _exit(written == (ssize_t)report.size() ? 0 : 1);
    }
    close(ends[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, (size_t)n);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "the child process ended abnormally";
    return report;
}

/* Windows decides a write by the file's own rights, never the folder's,
 * and a write keeps the file's owner, mode and hard links. As the
 * superuser the cases are played by "nobody"; the owner "user" is the one
 * who plays them, "other" the superuser (or, played unprivileged, a file
 * that cannot be given away: those cases are left out). */
TEST_F(ProfileRules, RightsAreTheFilesOwn)
{
    const bool root = geteuid() == 0;
    const uid_t user = root ? NOBODY : geteuid();
    struct Case {
        const char *what;
        mode_t folderMode;
        bool othersFile;
        mode_t fileMode;
        bool linked;
        BOOL answer;
    } cases[] = {
        {"another's file the user may only read, in a folder the user may write", 0777, true, 0644, false, FALSE},
        {"the user's own file in a folder the user may not write", 0555, false, 0644, false, TRUE},
        {"another's file the user may write", 0755, true, 0666, false, TRUE},
        {"the user's own file of mode 640", 0755, false, 0640, false, TRUE},
        {"the user's own file with a second link", 0755, false, 0644, true, TRUE},
        {"the user's own read-only file", 0777, false, 0444, false, FALSE},
    };
    const std::string before = "[S]\r\nk=old\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersFile && !root)
            continue;
        fs::permissions(host, fs::perms::owner_all, fs::perm_options::add);
        Empty();
        PutFile(before);
        ASSERT_EQ(0, chown(hostIni.c_str(), c.othersFile ? 0 : user, c.othersFile ? 0 : (root ? NOBODY : getegid())));
        ASSERT_EQ(0, chmod(hostIni.c_str(), c.fileMode));
        if (c.linked) {
            ASSERT_EQ(0, link(hostIni.c_str(), HostOf("LINK.INI").c_str()));
        }
        struct stat old;
        ASSERT_EQ(0, stat(hostIni.c_str(), &old));
        ASSERT_EQ(0, chown(host.c_str(), root ? 0 : geteuid(), root ? 0 : getegid()));
        ASSERT_EQ(0, chmod(host.c_str(), c.folderMode));

        std::string report = AsUnprivilegedUser([&] {
            BOOL answer = VantrelWritePrivateProfileString("S", "k", "new", ini.c_str());
            return answer == c.answer ? std::string() : "the write answered " + std::to_string(answer);
        });
        EXPECT_EQ("", report);
        ASSERT_EQ(0, chmod(host.c_str(), 0700));
        EXPECT_EQ(c.answer ? "[S]\r\nk=new\r\n" : before, FileText());
        struct stat now;
        ASSERT_EQ(0, stat(hostIni.c_str(), &now));
        EXPECT_EQ(old.st_uid, now.st_uid);
        EXPECT_EQ(old.st_gid, now.st_gid);
        EXPECT_EQ(old.st_mode, now.st_mode);
        EXPECT_EQ(old.st_nlink, now.st_nlink);
        if (c.linked) {
            EXPECT_EQ(FileText(), Contents("LINK.INI"));
        }
        EXPECT_EQ(c.linked ? 2u : 1u, EntryNames().size()) << "a file was left beside the profile";
    }
}

/* ---- names that are no files of the host ------------------------------- */

/* The DOS device names are devices in any folder, as the file calls take
 * them: no host file is made for one; NUL reads nothing and takes every
 * write, the others read nothing and refuse writes. */
TEST_F(ProfileRules, DeviceNamesMakeNoFiles)
{
    Folder("SUB");
    const std::set<std::string> entries = EntryNames();
    struct {
        const char *name;
        BOOL writes;
    } cases[] = {
        {"NUL", TRUE}, {"nul.ini", TRUE}, {"SUB\\Nul .txt", TRUE}, {"CON", FALSE},
        {"LPT1", FALSE}, {"COM1.INI", FALSE}, {"SUB\\aux.ini", FALSE}, {"PRN", FALSE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Path(c.name);
        char buffer[16];
        EXPECT_EQ(4u, VantrelGetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, path.c_str()));
        EXPECT_EQ(c.writes, VantrelWritePrivateProfileString("S", "k", "v", path.c_str()));
        EXPECT_EQ(c.writes, VantrelWritePrivateProfileString("S", "k", nullptr, path.c_str()));
        EXPECT_EQ(4u, VantrelGetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, path.c_str()));
        EXPECT_EQ(entries, EntryNames());
        EXPECT_TRUE(fs::is_empty(HostOf("SUB")));
    }
}

/* A FIFO, a socket or a device of the host as the profile: a read gives
 * the default and a write answers FALSE, at once (never waited on, never
 * read to its end), and it is left as it was. Each case runs in a child
 * process that an alarm ends should it hang. */
TEST_F(ProfileRules, FilesThatAreNotRegularAnswerAtOnce)
{
    ASSERT_EQ(0, mkfifo(HostOf("PIPE.INI").c_str(), 0666));
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = HostOf("SOCK.INI").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    FmCopyText(address.sun_path, socketPath.c_str(), sizeof address.sun_path);
    ASSERT_EQ(0, bind(sock, (sockaddr *)&address, sizeof address));
    ASSERT_EQ(0, symlink("/dev/zero", HostOf("ZERO.INI").c_str()));
    ASSERT_EQ(0, symlink("/dev/null", HostOf("NULL.INI").c_str()));
    for (const char *name : {"PIPE.INI", "SOCK.INI", "ZERO.INI", "NULL.INI"}) {
        SCOPED_TRACE(name);
        std::string path = Path(name);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            char buffer[16];
            DWORD read = VantrelGetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, path.c_str());
            BOOL written = VantrelWritePrivateProfileString("S", "k", "v", path.c_str());
            _exit(read == 4 && std::string(buffer) == "dflt" && !written ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "no answer within the deadline";
        EXPECT_EQ(0, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "a read or a write answered otherwise";
    }
    close(sock);
    EXPECT_TRUE(fs::is_fifo(HostOf("PIPE.INI")));
    EXPECT_TRUE(fs::is_symlink(HostOf("ZERO.INI")));
}

} // namespace
