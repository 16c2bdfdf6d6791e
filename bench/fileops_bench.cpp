/*
 * fileops_bench.cpp: the file operations against the tools a user would
 * reach for, measured in one run on the same 50 MB text in one folder:
 *
 *  - the text writer: the text appended in text mode through the atom
 *    handler in 32 KB pieces (lineWidth 72, textFlags 4), against
 *    `fold -s -w 72` and `fmt -w 72` writing to a file; and the same job
 *    played as a form script through fmclient. Goal: at least the
 *    throughput of fold -s, for both;
 *  - read all (atom 37) against Python reading the whole file into a fresh
 *    buffer (`open(path, 'rb').read()`, timed around the read alone).
 *    Goal: at least 0.8 of its throughput. The atom also gives its buffer
 *    back (Mem_Free), so a second line times Python's read with the
 *    release of its buffer (`del`) as well: the same work on both sides;
 *  - copy (atom 42) against `cp`. Goal: at least 0.9 of its throughput.
 *
 * CPU time (user and system), the least of a few repetitions: on a shared
 * machine other work only ever adds wall time. Our side is measured in this
 * process, a command as the CPU time of its finished child, Python's read
 * by its own process_time() around the read. Also printed: MB/s and the
 * peak resident memory of this process and of the largest child.
 *
 *   fileops_bench [--quick] [--writer-only]
 *   (--quick: 5 MB instead of 50; --writer-only: the writer's job alone,
 *   ten times, for a profiler)
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "client/standin.h"
#include "dispatch/dispatch.h"
#include "fileops/fileops.h"
#include "module/module.h"
#include "support/commands.h"

namespace {

constexpr uint32_t STREAM = 1;
constexpr size_t PIECE = 32 * 1024;

std::string folder; /* host folder, mapped as drive C: */

std::string HostPath(const char *name)
{
    return folder + "/" + name;
}

void WriteHostFile(const std::string &path, const std::string &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

/* A command whose standard output is the time in seconds it measured. */
double RunTimed(const std::string &command)
{
    FILE *p = popen(command.c_str(), "r");
    double t = 0;
    if (!p || std::fscanf(p, "%lf", &t) != 1)
        std::exit(1);
    pclose(p);
    return t;
}

FMVALUE Atom(FMVALUE atom, const void *data, uint32_t length)
{
    uint32_t status;
    return StandIn_RunAtom(atom, STREAM, data, length, 0, &status);
}

void AtomNumber(FMVALUE atom, uint8_t value)
{
    Atom(atom, &value, 1);
}

void SetItem(uint8_t item, uint8_t value)
{
    AtomNumber(2, item);
    AtomNumber(3, value);
}

void SetFile(const char *name)
{
    AtomNumber(2, 43);
    Atom(3, name, (uint32_t)strlen(name));
}

/* The writer's job through the atom handler: create, open in text mode,
 * append in pieces, close. */
void WriterJob(const std::string &text)
{
    SetFile("OUT.TXT");
    Atom(21, nullptr, 0);
    AtomNumber(22, 4);
    for (size_t at = 0; at < text.size(); at += PIECE) {
        size_t n = std::min(PIECE, text.size() - at);
        Atom(27, text.data() + at, (uint32_t)n);
    }
    Atom(26, nullptr, 0);
}

double MBps(size_t bytes, double seconds)
{
    return bytes / 1e6 / seconds;
}

/* "name: A MB/s vs B MB/s for other = R x (goal: at least G x) ok|UNDER" */
void Report(const char *what, const char *other, size_t bytes, double ours, double theirs, double goal)
{
    double ratio = theirs / ours;
    std::printf("%-28s %8.1f MB/s  vs %-22s %8.1f MB/s  = %.2fx (goal: at least %.1fx) %s\n", what,
                MBps(bytes, ours), other, MBps(bytes, theirs), ratio, goal, ratio >= goal ? "ok" : "UNDER");
}

} // namespace

int main(int argc, char **argv)
{
    bool quick = false, writerOnly = false;
    for (int i = 1; i < argc; i++) {
        quick |= std::strcmp(argv[i], "--quick") == 0;
        writerOnly |= std::strcmp(argv[i], "--writer-only") == 0;
    }
    size_t size = quick ? 5000000 : 50000000;
    char tmp[] = "/tmp/fm_bench_XXXXXX";
    if (!mkdtemp(tmp))
        return 1;
    folder = tmp;
    PlatformSetDrive('C', folder.c_str());

    const std::string text = MakeText(size);
    WriteHostFile(HostPath("IN.TXT"), text);
    WriteHostFile(HostPath("writer.fms"), WriterScript(text, PIECE));
    const std::string fmclient = SelfFolder() + "/../client/fmclient";

    StandIn_Reset();
    FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                       FmAddr(StandIn_ClientModule()), 0);
    Atom(0, nullptr, 0);
    AtomNumber(2, 42);
    Atom(3, "C:\\", 3);
    SetItem(12, 72);
    SetItem(15, 4);

    std::printf("%zu bytes of text in %s\n", text.size(), folder.c_str());
    const std::string in = HostPath("IN.TXT");

    double writer = Best(writerOnly ? 10 : 3, [&] { WriterJob(text); });
    if (writerOnly) {
        std::printf("writer: %.1f MB/s\n", MBps(text.size(), writer));
        Run("rm -rf '" + folder + "'");
        return 0;
    }
    double fold = Best(3, [&] { Run("fold -s -w 72 '" + in + "' > '" + HostPath("FOLD.TXT") + "'"); });
    double fmt = Best(3, [&] { Run("fmt -w 72 '" + in + "' > '" + HostPath("FMT.TXT") + "'"); });
    double script = Best(3, [&] {
        Run("'" + fmclient + "' --drive C='" + folder + "' '" + HostPath("writer.fms") + "' > /dev/null");
    });

    /* Read all of the file through atom 37, against Python's read. */
    SetFile("IN.TXT");
    AtomNumber(22, 0);
    StandIn_ClearRecords();
    double readAll = Best(5, [&] {
        Atom(37, nullptr, 0);
        StandIn_ClearRecords();
    });
    Atom(26, nullptr, 0);
    double python = 1e30, pythonFree = 1e30;
    for (int i = 0; i < 5; i++) {
        python = std::min(python, RunTimed("python3 -c \"import sys, time; f = open(sys.argv[1], 'rb'); "
                                           "t = time.process_time(); d = f.read(); "
                                           "print(time.process_time() - t)\" '" + in + "'"));
        pythonFree = std::min(pythonFree, RunTimed("python3 -c \"import sys, time; f = open(sys.argv[1], 'rb'); "
                                                   "t = time.process_time(); d = f.read(); del d; "
                                                   "print(time.process_time() - t)\" '" + in + "'"));
    }

    /* Copy onto an existing file, both ways. */
    double copy = Best(5, [&] { Atom(42, "COPY.TXT", 8); });
    double cp = Best(5, [&] { Run("cp '" + in + "' '" + HostPath("CP.TXT") + "'"); });

    struct rusage self, children;
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);

    std::printf("\n");
    Report("writer (atom handler)", "fold -s -w 72", text.size(), writer, fold, 1.0);
    Report("writer (atom handler)", "fmt -w 72", text.size(), writer, fmt, 1.0);
    Report("writer (fmclient script)", "fold -s -w 72", text.size(), script, fold, 1.0);
    Report("read all (atom 37)", "python read()", text.size(), readAll, python, 0.8);
    Report("read all (atom 37)", "python read(), del", text.size(), readAll, pythonFree, 0.8);
    Report("copy (atom 42)", "cp", text.size(), copy, cp, 0.9);
    std::printf("peak memory: this process %ld MB (the text, its script and one read-all block), "
                "largest child %ld MB\n",
                self.ru_maxrss / 1024, children.ru_maxrss / 1024);

    Atom(1, nullptr, 0);
    FileManagerShutdown(0);
    Run("rm -rf '" + folder + "'");
    return 0;
}
