/*
 * lookup_bench.cpp: opening files by names in another case than on disk,
 * as forms name them (in capitals) in folders that hold them otherwise.
 *
 * Folders of 100,000 and of 10 files named "f000000.txt" and on. One
 * iteration is 1,000 opens (atom 22, mode 0) and closes (atom 26) through
 * the atom handler, cycling over the folder's names, spelled
 *  - as on disk (BM_OpenExact), or
 *  - in capitals (BM_OpenOtherCase), which the native layer finds through
 *    the folder's index of folded names;
 *  - for 10 files also as the lookup did before the index: a read of the
 *    whole folder, folding each name, for every open (BM_ScanThenOpen:
 *    the same opens spelled as on disk, each after that read).
 * Goals: other-case opens within 2x of exact ones in both folders, and
 * in the small folder no slower than a read of the folder per open.
 * CPU time, the least of the repetitions (RatioReporter).
 *
 *   lookup_bench [--benchmark_filter=...]
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "client/standin.h"
#include "dispatch/dispatch.h"
#include "module/module.h"
#include "support/ratio_reporter.h"

namespace {

constexpr uint32_t STREAM = 1;
constexpr int OPENS = 1000;

std::string root; /* host folder mapped as C:, holding a folder per size */

FMVALUE Atom(FMVALUE atom, const void *data, uint32_t length)
{
    uint32_t status;
    return StandIn_RunAtom(atom, STREAM, data, length, 0, &status);
}

void AtomNumber(FMVALUE atom, uint8_t value)
{
    Atom(atom, &value, 1);
}

void SetText(uint8_t item, const std::string &text)
{
    AtomNumber(2, item);
    Atom(3, text.data(), (uint32_t)text.size());
}

std::string NameOf(int i, bool capitals)
{
    char name[32];
    std::snprintf(name, sizeof name, capitals ? "F%06d.TXT" : "f%06d.txt", i);
    return name;
}

/* The folder of `files` files, made once. */
std::string FolderOf(int files)
{
    std::string folder = "D" + std::to_string(files);
    std::string host = root + "/" + folder;
    if (access(host.c_str(), F_OK) != 0) {
        mkdir(host.c_str(), 0777);
        for (int i = 0; i < files; i++) {
            int fd = open((host + "/" + NameOf(i, false)).c_str(), O_WRONLY | O_CREAT, 0666);
            if (fd < 0)
                std::abort();
            close(fd);
        }
    }
    return folder;
}

void StartTool()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char name[] = "/tmp/fm_bench_lookup_XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    root = name;
    PlatformSetDrive('C', name);
    StandIn_Reset();
    FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                       FmAddr(StandIn_ClientModule()), 0);
    Atom(0, nullptr, 0);
}

/* The lookup as it was before the index: every entry of the folder read
 * and folded (ASCII names here) until one matches. */
bool ScanFor(const std::string &host, const std::string &name)
{
    DIR *dir = opendir(host.c_str());
    if (dir == nullptr)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(dir))
        if (strcasecmp(entry->d_name, name.c_str()) == 0)
            found = true;
    closedir(dir);
    return found;
}

void Opens(benchmark::State &state, bool capitals, bool scan)
{
    StartTool();
    int files = (int)state.range(0);
    std::string folder = FolderOf(files);
    SetText(42, "C:\\" + folder);
    int step = files > OPENS ? files / OPENS : 1;
    for (auto _ : state) {
        for (int i = 0; i < OPENS; i++) {
            std::string name = NameOf((i * step) % files, capitals);
            if (scan && !ScanFor(root + "/" + folder, name))
                state.SkipWithError("not found by the scan");
            SetText(43, name);
            AtomNumber(22, 0);
            Atom(26, nullptr, 0);
        }
    }
}

void BM_OpenExact(benchmark::State &state)
{
    Opens(state, false, false);
}

void BM_OpenOtherCase(benchmark::State &state)
{
    Opens(state, true, false);
}

void BM_ScanThenOpen(benchmark::State &state)
{
    Opens(state, false, true);
}

BENCHMARK(BM_OpenExact)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_OpenOtherCase)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ScanThenOpen)->Arg(10)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("\n");
    reporter.PrintRatio("other-case opens, 100,000 files", "BM_OpenOtherCase/100000", "BM_OpenExact/100000", 2);
    reporter.PrintRatio("other-case opens, 10 files", "BM_OpenOtherCase/10", "BM_OpenExact/10", 2);
    reporter.PrintRatio("other-case opens against a read of the folder per open, 10 files", "BM_OpenOtherCase/10",
                        "BM_ScanThenOpen/10", 1);
    if (!root.empty()) {
        Atom(1, nullptr, 0);
        FileManagerShutdown(0);
        std::system(("rm -rf '" + root + "'").c_str());
    }
    return 0;
}
