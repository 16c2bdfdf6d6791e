/*
 * fmclient_bench.cpp: the native layer as a script author meets it, through
 * fmclient, against the tool a user would reach for, in one run:
 *
 *  - 10,000 profile reads: a form script that sets each key of a 10,000-key
 *    section in turn (atom 3, item 36) and reads it (atom 34 -> text),
 *    against Python's configparser parsing the same file and looking up
 *    every key. Goal: at least 1.5 times configparser's speed;
 *  - a search of 50,000 matches: a folder of 100,000 files, half of them
 *    *.txt, listed with atoms 32 and 33 (-> text) and pattern *.TXT, against
 *      find DIR -maxdepth 1 -iname '*.txt' -printf '%s %T@ %f\n'
 *    which gives the same facts (size, time, name). Goal: at least 1.5
 *    times find's speed;
 *  - the writer: a 20 MB text appended in text mode in 32 KB pieces
 *    (lineWidth 72, textFlags 4) against `fold -s -w 72`. Goal: at least
 *    fold's speed.
 *
 * Every side is timed in CPU time (user and system), the least of five
 * runs: fmclient, find and fold as the CPU time of the finished child,
 * started without a shell, start-up included; Python by its own
 * process_time() around the parse and the look-ups, its start-up left out.
 *
 *   fmclient_bench
 */
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/commands.h"

namespace {

constexpr int profileKeys = 10000;
constexpr int searchFiles = 100000;
constexpr size_t writerText = 20000000;
constexpr int runs = 5;

std::string folder; /* host folder, mapped as drive C: */

void WriteFile(const std::string &path, const std::string &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f || fwrite(data.data(), 1, data.size(), f) != data.size() || fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

/* The least CPU time (user and system) of `runs` runs of a program, started
 * without a shell, its standard output sent to `output`. */
double BestChild(const std::vector<std::string> &argv, const std::string &output)
{
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        pid_t child;
        int status = 0;
        struct rusage use{};
        if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0 ||
            wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "failed: %s\n", argv[0].c_str());
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        double t = (double)(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   (double)(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        best = std::min(best, t);
    }
    return best;
}

/* The least CPU time of `runs` runs of a command whose standard output is
 * the time in seconds it measured itself. */
double BestReported(const std::string &command)
{
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        FILE *p = popen(command.c_str(), "r");
        double t = 0;
        if (!p || std::fscanf(p, "%lf", &t) != 1 || pclose(p) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
        best = std::min(best, t);
    }
    return best;
}

/* BENCH.INI with 10,000 keys in one section, old enough for the parse
 * cache to trust it, and the script that reads every key. */
void MakeProfile()
{
    std::string ini = "[Settings]\r\n", script = "atom 1 0\natom 1 2 n:34\natom 1 3 \"C:\\\\BENCH.INI\"\n"
                                                 "atom 1 2 n:35\natom 1 3 \"Settings\"\natom 1 2 n:36\n";
    char line[64];
    for (int i = 0; i < profileKeys; i++) {
        std::snprintf(line, sizeof line, "Key%05d=value number %d\r\n", i, i);
        ini += line;
        std::snprintf(line, sizeof line, "atom 1 3 \"Key%05d\"\natom 1 34 -> text\n", i);
        script += line;
    }
    script += "atom 1 1\n";
    WriteFile(folder + "/BENCH.INI", ini);
    WriteFile(folder + "/reads.fms", script);
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (folder + "/BENCH.INI").c_str(), old, 0);
}

/* SEARCH with 100,000 small files, F000000.txt, F000001.dat, ..., and the
 * script that lists the *.TXT ones. */
void MakeSearch()
{
    std::string dir = folder + "/SEARCH";
    mkdir(dir.c_str(), 0777);
    for (int i = 0; i < searchFiles; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "/F%06d.%s", i, i % 2 ? "dat" : "txt");
        WriteFile(dir + name, std::to_string(i));
    }
    std::string script = "atom 1 0\natom 1 2 n:42\natom 1 3 \"C:\\\\SEARCH\"\natom 1 32 \"*.TXT\" -> text\n";
    for (int i = 0; i < searchFiles / 2; i++)
        script += "atom 1 33 -> text\n";
    script += "atom 1 1\n";
    WriteFile(folder + "/search.fms", script);
}

void Report(const char *what, const char *other, double ours, double theirs, double goal)
{
    double ratio = theirs / ours;
    std::printf("%-34s %8.1f ms  vs %-28s %8.1f ms  = %.2fx (goal: at least %.1fx) %s\n", what, ours * 1e3, other,
                theirs * 1e3, ratio, goal, ratio >= goal ? "ok" : "UNDER");
}

} // namespace

int main()
{
    char tmp[] = "/tmp/fm_bench_fmclient_XXXXXX";
    if (!mkdtemp(tmp))
        return 1;
    folder = tmp;
    const std::string fmclient = SelfFolder() + "/../client/fmclient", drive = "C=" + folder;
    MakeProfile();
    MakeSearch();
    WriteFile(folder + "/IN.TXT", MakeText(writerText));
    WriteFile(folder + "/writer.fms", WriterScript(MakeText(writerText), 32 * 1024));
    sleep(1); /* the profile's change time settles */

    double reads = BestChild({fmclient, "--drive", drive, folder + "/reads.fms"}, "/dev/null");
    double python = BestReported("python3 -c \"import configparser, sys, time\n"
                                 "t = time.process_time()\n"
                                 "c = configparser.ConfigParser()\n"
                                 "c.read(sys.argv[1])\n"
                                 "s = c['Settings']\n"
                                 "for i in range(" + std::to_string(profileKeys) + "): s['Key%05d' % i]\n"
                                 "print(time.process_time() - t)\" '" + folder + "/BENCH.INI'");

    double search = BestChild({fmclient, "--drive", drive, folder + "/search.fms"}, "/dev/null");
    double find = BestChild({"find", folder + "/SEARCH", "-maxdepth", "1", "-iname", "*.txt", "-printf",
                             "%s %T@ %f\n"},
                            "/dev/null");

    double writer = BestChild({fmclient, "--drive", drive, folder + "/writer.fms"}, "/dev/null");
    double fold = BestChild({"fold", "-s", "-w", "72", folder + "/IN.TXT"}, folder + "/FOLD.TXT");

    std::printf("\n");
    Report("10,000 profile reads (fmclient)", "configparser parse + reads", reads, python, 1.5);
    Report("search, 50,000 matches (fmclient)", "find -iname -printf", search, find, 1.5);
    Report("writer, 20 MB (fmclient)", "fold -s -w 72", writer, fold, 1.0);

    Run("rm -rf '" + folder + "'");
    return 0;
}
