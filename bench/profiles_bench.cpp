/*
 * profiles_bench.cpp: profile reads and directory search through the
 * atoms, measured against their own scale and against GNU find.
 *
 * Profiles: a profile file of 10,000 keys in one section, read key by key
 * through atom 34. With the parsed file kept, 500 and 10,000 reads are
 * timed: 10,000 reads must cost at most 20 times 500 reads plus the one
 * parse that a first read costs (linear: a read does not grow dearer with
 * the reads before it). 500 reads, each iteration starting from an
 * empty cache (so one parse included), must be at least 10 times faster
 * than the same reads with the cache off (a parse per read).
 *
 * Profile memory and growth: a profile of 1,000, 100,000 and 1,000,000
 * lines ("KeyNNNNNNN=value number N", about 30 bytes each), each size in a
 * child process of its own: the first read (one parse), a write of one key
 * and a read after it. Memory is the heap in use after the read beyond the
 * file's own bytes, per line (goal: at most about 16 bytes), and the peak
 * resident size during the read and during the write beyond what the
 * process held before, as a multiple of the file (goal: at most 2 plus a
 * constant, taken as 1 MB). Time grows with the lines: the rows print the
 * time per line, which should stay flat from 1,000 to 1,000,000 lines, and
 * the read after the write, which parses nothing.
 *
 * Search: a folder of 100,000 files, half of them *.txt, listed with the
 * pattern *.TXT through atoms 32 and 33, against
 *   find DIR -maxdepth 1 -iname '*.txt' -printf '%s %T@ %f\n' >/dev/null
 * which gives the same facts (size, time, name). Both are timed in CPU
 * time, ours from the process, find's from its own use (user + system) as
 * wait4 reports it; the goal is at least find's entries per second.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "client/standin.h"
#include "context/table.h"
#include "dispatch/dispatch.h"
#include "module/module.h"
#include "support/ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int profileKeys = 10000;
constexpr int fewReads = 500;
constexpr int searchFiles = 100000;
constexpr uint32_t STREAM = 1;

std::string benchFolder;

/* A fresh folder mapped as drive C:, the tool started, stream 1 open. */
void StartTool()
{
    static bool started = false;
    if (started)
        return;
    char name[] = "/tmp/fm_bench_profiles_XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    benchFolder = name;
    PlatformSetDrive('C', name);
    StandIn_Reset();
    FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                       FmAddr(StandIn_ClientModule()), 0);
    OpenContext(STREAM);
    started = true;
}

FMVALUE RunAtom(FMVALUE atom, const void *data, uint32_t length)
{
    uint32_t status;
    return StandIn_RunAtom(atom, STREAM, data, length, 0, &status);
}

void SetItem(FMVALUE item, const std::string &text)
{
    uint8_t number[2] = {(uint8_t)(item >> 8), (uint8_t)item};
    RunAtom(2, number, 2);
    RunAtom(3, text.c_str(), (uint32_t)text.size());
}

std::string KeyName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "Key%05d", i);
    return name;
}

/* BENCH.INI with 10,000 keys, old enough to be trusted by the cache. */
void UseProfile()
{
    static bool made = false;
    StartTool();
    if (made)
        return;
    std::ofstream out(benchFolder + "/BENCH.INI", std::ios::binary);
    out << "[Settings]\r\n";
    for (int i = 0; i < profileKeys; i++)
        out << KeyName(i) << "=value number " << i << "\r\n";
    out.close();
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (benchFolder + "/BENCH.INI").c_str(), old, 0);
    usleep(200 * 1000);
    SetItem(34, "C:\\BENCH.INI");
    SetItem(35, "Settings");
    made = true;
}

/* Reads keys 0 to n - 1 one by one through atoms 3 (item 36) and 34. */
void ReadKeys(int n)
{
    uint8_t item36[1] = {36};
    RunAtom(2, item36, 1);
    for (int i = 0; i < n; i++) {
        std::string key = KeyName(i);
        RunAtom(3, key.c_str(), (uint32_t)key.size());
        benchmark::DoNotOptimize(RunAtom(34, nullptr, 0));
    }
}

/* Reads with the parsed file kept from before. */
void BM_ProfileReads(benchmark::State &state)
{
    UseProfile();
    StandIn_SetProfileCache(1);
    ReadKeys(1);
    for (auto _ : state)
        ReadKeys((int)state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/* The first read of the file: one parse. */
void BM_ProfileParse(benchmark::State &state)
{
    UseProfile();
    for (auto _ : state) {
        StandIn_SetProfileCache(1); /* empties the cache */
        ReadKeys(1);
    }
}

/* 500 reads from an empty cache: one parse and 499 kept reads. */
void BM_ProfileReadsCold(benchmark::State &state)
{
    UseProfile();
    for (auto _ : state) {
        StandIn_SetProfileCache(1);
        ReadKeys(fewReads);
    }
    state.SetItemsProcessed(state.iterations() * fewReads);
}

/* 500 reads, each parsing the file. */
void BM_ProfileReadsNoCache(benchmark::State &state)
{
    UseProfile();
    StandIn_SetProfileCache(0);
    for (auto _ : state)
        ReadKeys(fewReads);
    StandIn_SetProfileCache(1);
    state.SetItemsProcessed(state.iterations() * fewReads);
}

BENCHMARK(BM_ProfileReads)->Arg(fewReads)->Arg(profileKeys)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ProfileParse)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ProfileReadsCold)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ProfileReadsNoCache)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

/* ---- search ------------------------------------------------------------ */

/* SEARCH with 100,000 empty files: F000000.txt, F000001.dat, ... */
void UseSearchFolder()
{
    static bool made = false;
    StartTool();
    if (made)
        return;
    fs::create_directory(benchFolder + "/SEARCH");
    for (int i = 0; i < searchFiles; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "/SEARCH/F%06d.%s", i, i % 2 ? "dat" : "txt");
        std::ofstream(benchFolder + name) << i;
    }
    SetItem(42, "C:\\SEARCH");
    made = true;
}

void BM_SearchAtoms(benchmark::State &state)
{
    UseSearchFolder();
    const char pattern[] = "*.TXT";
    int64_t found = 0;
    for (auto _ : state) {
        for (FMVALUE name = RunAtom(32, pattern, sizeof pattern); name != 0; name = RunAtom(33, nullptr, 0))
            found++;
    }
    if (found != state.iterations() * (searchFiles / 2))
        state.SkipWithError("wrong number of matches");
    state.SetItemsProcessed(found);
}

/* GNU find over the same folder; the time is find's own CPU time. */
void BM_FindCommand(benchmark::State &state)
{
    UseSearchFolder();
    std::string folder = benchFolder + "/SEARCH";
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) {
            freopen("/dev/null", "w", stdout);
            execlp("find", "find", folder.c_str(), "-maxdepth", "1", "-iname", "*.txt", "-printf", "%s %T@ %f\n",
                   (char *)nullptr);
            _exit(127);
        }
        int status = 0;
        struct rusage use{};
        wait4(child, &status, 0, &use);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("find failed");
            break;
        }
        double seconds = (double)(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                         (double)(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * (searchFiles / 2));
}

BENCHMARK(BM_SearchAtoms)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FindCommand)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);

/* ---- profile memory ---------------------------------------------------- */

/* The resident size of the process, or its peak since the last reset
 * (VmHWM), in bytes. */
long long ProcessKilobytes(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long long kilobytes = 0;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            kilobytes = std::atoll(line + length + 1);
    std::fclose(status);
    return kilobytes * 1024;
}

void ResetPeak()
{
    FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (refs) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

long long HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return (long long)(info.uordblks + info.hblkhd);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct MemoryRow {
    long long lines, fileBytes;
    double bytesPerLine, readPeak, writePeak;
    double readSeconds, writeSeconds, rereadSeconds;
};

/* One size, measured in a child process (see the top). */
bool MeasureProfile(long long lines, MemoryRow &row)
{
    StartTool();
    std::string host = benchFolder + "/MEMORY.INI";
    {
        std::ofstream out(host, std::ios::binary);
        out << "[S]\r\n";
        for (long long i = 0; i < lines - 1; i++)
            out << "Key" << i << "=value number " << i << "\r\n";
    }
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, host.c_str(), old, 0);
    usleep(200 * 1000);
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        MemoryRow r{};
        r.lines = lines;
        r.fileBytes = (long long)fs::file_size(host);
        StandIn_SetProfileCache(1);
        char value[64];
        std::string last = "Key" + std::to_string(lines / 2);
        long long heap = HeapInUse(), resident = ProcessKilobytes("VmRSS:");
        ResetPeak();
        auto start = std::chrono::steady_clock::now();
        VantrelGetPrivateProfileString("S", last.c_str(), "", value, sizeof value, "C:\\MEMORY.INI");
        r.readSeconds = SecondsSince(start);
        r.bytesPerLine = (double)(HeapInUse() - heap - r.fileBytes) / (double)lines;
        r.readPeak = (double)(ProcessKilobytes("VmHWM:") - resident) / (double)r.fileBytes;
        resident = ProcessKilobytes("VmRSS:");
        ResetPeak();
        start = std::chrono::steady_clock::now();
        VantrelWritePrivateProfileString("S", last.c_str(), "changed", "C:\\MEMORY.INI");
        r.writeSeconds = SecondsSince(start);
        r.writePeak = (double)(ProcessKilobytes("VmHWM:") - resident) / (double)r.fileBytes;
        start = std::chrono::steady_clock::now();
        VantrelGetPrivateProfileString("S", last.c_str(), "", value, sizeof value, "C:\\MEMORY.INI");
        r.rereadSeconds = SecondsSince(start);
        if (std::string(value) != "changed")
            r.lines = 0;
        ssize_t written = write(ends[1], &r, sizeof r);
        _exit(written == (ssize_t)sizeof r ? 0 : 1);
    }
    close(ends[1]);
    bool got = read(ends[0], &row, sizeof row) == (ssize_t)sizeof row;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    fs::remove(host);
    return got && row.lines == lines && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* The rows of profile memory and time growth; false when one is over its
 * goal or could not be measured. */
void PrintProfileMemory()
{
    constexpr double PEAK_CONSTANT = 1 << 20;
    double firstReadPerLine = 0;
    for (long long lines : {1000LL, 100000LL, 1000000LL}) {
        MemoryRow r{};
        if (!MeasureProfile(lines, r)) {
            std::printf("profile memory at %lld lines: not measured\n", lines);
            continue;
        }
        double readPerLine = r.readSeconds / (double)lines * 1e9;
        if (firstReadPerLine == 0)
            firstReadPerLine = readPerLine;
        double peakGoal = 2.0 + PEAK_CONSTANT / (double)r.fileBytes;
        std::printf("profile of %lld lines (%lld bytes): %.1f bytes per line beyond the file (goal: at most about 16) "
                    "%s; peak read %.2f x file, write %.2f x file (goal: at most %.2f) %s; read %.1f ns/line, "
                    "write %.1f ns/line (growth per line from 1,000 lines: read %.2f); read after the write "
                    "%.1f us\n",
                    lines, r.fileBytes, r.bytesPerLine, r.bytesPerLine <= 17 ? "ok" : "OVER", r.readPeak,
                    r.writePeak, peakGoal, r.readPeak <= peakGoal && r.writePeak <= peakGoal ? "ok" : "OVER",
                    readPerLine, r.writeSeconds / (double)lines * 1e9, readPerLine / firstReadPerLine,
                    r.rereadSeconds * 1e6);
    }
}

/* The ratio reporter, also keeping the manual time of find's runs. */
class Reporter : public RatioReporter {
public:
    std::map<std::string, double> manual;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.run_name.function_name != "BM_FindCommand")
                continue;
            double t = run.GetAdjustedRealTime();
            auto it = manual.find("BM_FindCommand");
            if (it == manual.end() || t < it->second)
                manual["BM_FindCommand"] = t;
        }
        RatioReporter::ReportRuns(runs);
    }

    double Time(const std::string &name) const
    {
        auto it = times.find(name);
        return it == times.end() ? 0 : it->second;
    }
};

void PrintAtLeast(const char *what, double ratio, double goal)
{
    std::printf("%s = %.2f (goal: at least %.1f) %s\n", what, ratio, goal, ratio >= goal ? "ok" : "UNDER");
}

} // namespace

int main(int argc, char **argv)
{
    Reporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    double parse = reporter.Time("BM_ProfileParse");
    double many = reporter.Time("BM_ProfileReads/" + std::to_string(profileKeys));
    double few = reporter.Time("BM_ProfileReads/" + std::to_string(fewReads));
    if (parse > 0 && many > 0 && few > 0) {
        std::printf("one parse of the %d-key file: %.2f ms\n", profileKeys, parse);
        std::printf("profile reads: time(%d) / (20 x time(%d) + one parse) = %.2f (goal: at most 1.0) %s\n",
                    profileKeys, fewReads, many / (20 * few + parse), many <= 20 * few + parse ? "ok" : "OVER");
    }
    double cold = reporter.Time("BM_ProfileReadsCold"), uncached = reporter.Time("BM_ProfileReadsNoCache");
    if (cold > 0 && uncached > 0)
        PrintAtLeast("profile reads: time(BM_ProfileReadsNoCache) / time(BM_ProfileReadsCold)", uncached / cold, 10.0);
    PrintProfileMemory();
    double ours = reporter.Time("BM_SearchAtoms");
    auto find = reporter.manual.find("BM_FindCommand");
    if (ours > 0 && find != reporter.manual.end())
        PrintAtLeast("search: entries per second, atoms 32/33 over find", find->second / ours, 1.0);
    std::error_code error;
    fs::remove_all(benchFolder, error);
    benchmark::Shutdown();
    return 0;
}
