/*
 * filetypes_bench.cpp: the cost of a context's type list and of its dialog
 * filter as the registry grows. ApplyTypeMask fills an empty list from N
 * registered types; ConstructFilter builds the filter of a list of N types.
 * Both must grow linearly: with N = 1,000 and N = 16,000 measured in one
 * run, the ratio of the two times should stay at most 20 (16 times the
 * work). The summary after the table gives the ratios, from CPU time so
 * that other work on a shared machine does not count, and the memory that
 * one registered type and one list node take.
 *
 * BM_Registry registers N types, finds each by id and by extension and
 * lists the registry, from an empty registry each time. A type must cost
 * the same at N = 70,000 (every id held, the last 4,465 registrations
 * refused) as at N = 700, but for the memory it lives in: 700 records fit
 * the processor's caches, 65,535 (some 23 MB) do not, which costs each
 * step a miss or two. The ratio of the two times should stay at most 300,
 * three times the 100 times the work; a cost that grew with the registry
 * (every registration walking the records) gives thousands.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "client/standin.h"
#include "context/stream.h"
#include "context/table.h"
#include "filetypes/filetypes.h"
#include "support/ratio_reporter.h"

namespace {

constexpr int smallN = 1000;
constexpr int largeN = 16000;
constexpr double ratioGoal = 20.0;

/* Registers n plain types, unless the registry already holds exactly those. */
void UseRegistryOf(int n)
{
    static int registered = -1;
    if (registered == n)
        return;
    ResetTypeRegistryForTest();
    for (int i = 0; i < n; i++) {
        char extension[16], description[32];
        std::snprintf(extension, sizeof extension, "X%05d", i);
        std::snprintf(description, sizeof description, "Benchmark type %05d", i);
        RegisterFileType(0x100, extension, description);
    }
    registered = n;
}

void BM_ApplyTypeMask(benchmark::State &state)
{
    int n = (int)state.range(0);
    UseRegistryOf(n);
    StreamContext *ctx = NewContext();
    for (auto _ : state) {
        ApplyTypeMask(ctx, TYPES_ADD);
        state.PauseTiming();
        ApplyTypeMask(ctx, TYPES_REMOVE);
        state.ResumeTiming();
    }
    FreeContext(ctx);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ConstructFilter(benchmark::State &state)
{
    int n = (int)state.range(0);
    UseRegistryOf(n);
    StreamContext *ctx = NewContext();
    ApplyTypeMask(ctx, TYPES_ADD);
    for (auto _ : state) {
        char *filter = ConstructFilter(ctx, FILTER_WITH_ALL_FILES);
        benchmark::DoNotOptimize(filter);
        Mem_Free("DoFileDialog", filter);
    }
    FreeContext(ctx);
    state.SetItemsProcessed(state.iterations() * n);
}

constexpr int registrySmallN = 700;
constexpr int registryLargeN = 70000;
constexpr double registryRatioGoal = 300.0;

void BM_Registry(benchmark::State &state)
{
    int n = (int)state.range(0);
    char extension[16];
    for (auto _ : state) {
        state.PauseTiming();
        ResetTypeRegistryForTest();
        StandIn_ClearRecords();
        state.ResumeTiming();
        for (int i = 0; i < n; i++) {
            std::snprintf(extension, sizeof extension, "R%05d", i);
            uint16_t id = RegisterFileType(0x100, extension, "Registry type");
            benchmark::DoNotOptimize(FindTypeById(id));
            benchmark::DoNotOptimize(FindTypeByExtension(extension));
        }
        size_t listed = 0;
        for (FileTypeEntry *r = FirstRegisteredType(); r; r = NextRegisteredType(r))
            listed++;
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_Registry)->Arg(registrySmallN)->Arg(registryLargeN)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ApplyTypeMask)->Arg(smallN)->Arg(largeN)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ConstructFilter)->Arg(smallN)->Arg(largeN)->Unit(benchmark::kMicrosecond)->Repetitions(3);

/* "BM_Name/N" for the run of a benchmark with argument N. */
std::string RunName(const char *name, int n)
{
    return std::string(name) + "/" + std::to_string(n);
}

void PrintRatio(const RatioReporter &reporter, const char *name)
{
    reporter.PrintRatio(name, RunName(name, largeN), RunName(name, smallN), ratioGoal);
}

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    PrintRatio(reporter, "BM_ApplyTypeMask");
    PrintRatio(reporter, "BM_ConstructFilter");
    reporter.PrintRatio("BM_Registry", RunName("BM_Registry", registryLargeN), RunName("BM_Registry", registrySmallN),
                        registryRatioGoal);
    std::printf("memory: %zu bytes per registered type (FileTypeEntry), %zu bytes per list node "
                "(TypeListNode), before the allocator's own overhead; the indexes (by id, by extension, by age) "
                "are a fixed %zu bytes\n",
                sizeof(FileTypeEntry), sizeof(TypeListNode),
                sizeof(FileTypeEntry *) * 0x10000 * 4 + sizeof(uint16_t) * 0x10000 * 2 + 0x10000 / 8 + 0x10000 / 512);
    ResetTypeRegistryForTest();
    benchmark::Shutdown();
    return 0;
}
