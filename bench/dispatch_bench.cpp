/*
 * dispatch_bench.cpp: the cost of an atom through the registered handler.
 * Atom 31 (nothing) on one stream, and round-robin over 64 open streams,
 * each compared with a bare indirect call through the same handler type,
 * measured in the same run. Goals: one stream within 3 times the bare
 * call; round-robin within 4 times one stream.
 */
#include <benchmark/benchmark.h>

#include "client/standin.h"
#include "dispatch/dispatch.h"
#include "shell/shell.h"
#include "support/ratio_reporter.h"

namespace {

/* The baseline: a handler of the same type that does the least an atom
 * handler must do (set the status, answer the record's default). */
__attribute__((noinline)) FMVALUE BareHandler(FMVALUE, uint32_t *status, FMVALUE, void *record)
{
    *status = 1;
    return static_cast<const AtomRecord *>(record)->defaultResult;
}

HostHandlerProc volatile bareHandler = BareHandler;

void StartTool()
{
    static bool started = false;
    if (started)
        return;
    StandIn_Reset();
    FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                       FmAddr(StandIn_ClientModule()), 0);
    for (uint32_t s = 1; s <= CONTEXT_SLOTS; s++)
        OpenContext(s);
    started = true;
}

void BM_BareIndirectCall(benchmark::State &state)
{
    AtomRecord rec{0, nullptr, 0, 1, 0, 7};
    uint32_t status;
    HostHandlerProc handler = bareHandler;
    for (auto _ : state) {
        benchmark::DoNotOptimize(handler(31, &status, 0, &rec));
        benchmark::ClobberMemory();
    }
}

/* Atom 31 through the registered handler, cycling over the first `streams`
 * open streams: 1 keeps hitting the lookup cache, 64 misses it every time. */
void BM_Atom31(benchmark::State &state)
{
    StartTool();
    HostHandlerProc handler = StandIn_FindHandler(HOST_KIND_ATOM, 8);
    const uint32_t mask = (uint32_t)state.range(0) - 1; /* a power of two */
    AtomRecord rec{0, nullptr, 0, 1, 0, 7};
    uint32_t status;
    uint32_t next = 0;
    for (auto _ : state) {
        rec.stream = next + 1;
        next = (next + 1) & mask;
        benchmark::DoNotOptimize(handler(31, &status, 0, &rec));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BareIndirectCall);
BENCHMARK(BM_Atom31)->ArgName("streams")->Arg(1)->Arg(CONTEXT_SLOTS);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("one stream vs bare call", "BM_Atom31/streams:1", "BM_BareIndirectCall", 3);
    reporter.PrintRatio("round-robin vs one stream", "BM_Atom31/streams:64", "BM_Atom31/streams:1", 4);
    benchmark::Shutdown();
    return 0;
}
