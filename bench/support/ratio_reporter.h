/*
 * ratio_reporter.h: a console reporter that also keeps each benchmark's
 * CPU time per iteration by name, so that a program can print the ratios it
 * promises, measured in the same run. CPU time rather than wall time: the
 * ratios then hold while other work shares the machine.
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
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedCPUTime();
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

#endif /* FM_BENCH_RATIO_REPORTER_H */
