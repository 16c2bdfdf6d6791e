/*
 * dispatch_bench.cpp: the cost of an atom through the registered handler.
 * Atom 31 (nothing) on one stream, and round-robin over 64 open streams,
 * each compared with a bare indirect call through the same handler type,
 * measured in the same run. Goals: one stream within 3 times the bare
 * call; round-robin within 4 times one stream.
 */
#include <benchmark/benchmark.h>

#include "client/standin.h"
#include "context/table.h"
#include "dispatch/dispatch.h"
#include "module/module.h"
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

/* Atom 31 through a handler, cycling over the first `streams` open streams
 * (a power of two): with 1 the tool's lookup cache always hits, with 64 it
 * always misses. The baseline runs the very same loop. */
void RunAtom31(benchmark::State &state, HostHandlerProc handler)
{
    const uint32_t mask = (uint32_t)state.range(0) - 1;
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

void BM_BareIndirectCall(benchmark::State &state)
{
    RunAtom31(state, bareHandler);
}

void BM_Atom31(benchmark::State &state)
{
    StartTool();
    RunAtom31(state, StandIn_FindHandler(HOST_KIND_ATOM, 8));
}

BENCHMARK(BM_BareIndirectCall)->Arg(1)->Repetitions(5);
BENCHMARK(BM_Atom31)->ArgName("streams")->Arg(1)->Arg(CONTEXT_SLOTS)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    reporter.PrintRatio("one stream vs bare call", "BM_Atom31/streams:1", "BM_BareIndirectCall/1", 3);
    reporter.PrintRatio("round-robin vs one stream", "BM_Atom31/streams:64", "BM_Atom31/streams:1", 4);
    benchmark::Shutdown();
    return 0;
}
