/*
 * ratio_reporter.h: a console reporter that also keeps each benchmark's
 * CPU time per iteration by name, so that a program can print the ratios it
 * promises, measured in the same run. CPU time rather than wall time, and
 * the least of a benchmark's repetitions: on a shared machine other work
 * only ever adds time, so the least is the closest to the code's own cost.
 */
#ifndef FM_BENCH_RATIO_REPORTER_H
#define FM_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            /* "BM_Name/args", without the repetition count */
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            double t = run.GetAdjustedCPUTime();
            auto it = times.find(name);
            if (it == times.end() || t < it->second)
                times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /* Prints "what: time(a) / time(b) = R (goal: at most G) ok|OVER". */
    void PrintRatio(const char *what, const std::string &a, const std::string &b, double goal) const
    {
        auto x = times.find(a), y = times.find(b);
        if (x == times.end() || y == times.end() || y->second <= 0)
            return;
        double ratio = x->second / y->second;
        std::printf("%s: time(%s) / time(%s) = %.2f (goal: at most %.0f) %s\n", what, a.c_str(), b.c_str(), ratio,
                    goal, ratio <= goal ? "ok" : "OVER");
    }
};

/* Runs the benchmarks that the command line selects into reporter; false
 * when the command line has arguments that Google Benchmark does not know. */
inline bool RunBenchmarks(int &argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return true;
}

#endif /* FM_BENCH_RATIO_REPORTER_H */
