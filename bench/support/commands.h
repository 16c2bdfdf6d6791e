/*
 * commands.h: what the benchmarks that time whole commands share: CPU
 * seconds of this process and its waited-for children, the least of a few
 * runs, a command run through the shell, the folder of the running program,
 * and the text of words that the writer's benchmarks wrap, with its form
 * script.
 */
#ifndef FM_BENCH_COMMANDS_H
#define FM_BENCH_COMMANDS_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

/* A deterministic text of words: paragraphs of 20 to 200 words, each ended
 * by CR LF. */
inline std::string MakeText(size_t size)
{
    static const char *const words[] = {"the",   "of",     "and",  "a",        "to",     "in",        "is",
                                        "file",  "stream", "form", "manager",  "client", "writer",    "line",
                                        "block", "word",   "text", "settings", "window", "operation", "dialog"};
    std::string text;
    text.reserve(size + 2048);
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    while (text.size() < size) {
        uint32_t count = 20 + next(181);
        for (uint32_t i = 0; i < count; i++) {
            if (i)
                text += ' ';
            text += words[next(sizeof words / sizeof *words)];
        }
        text += "\r\n";
    }
    return text;
}

/* CPU seconds, user and system, of this process and of its waited-for
 * children. */
inline double CpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage u;
        getrusage(who, &u);
        total += u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
    }
    return total;
}

inline double Seconds(const std::function<void()> &job)
{
    double start = CpuSeconds();
    job();
    return CpuSeconds() - start;
}

/* The least time of `reps` runs. */
inline double Best(int reps, const std::function<void()> &job)
{
    double best = 1e30;
    for (int i = 0; i < reps; i++)
        best = std::min(best, Seconds(job));
    return best;
}

inline void Run(const std::string &command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

inline std::string SelfFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

/* The writer's job as a form script for fmclient: create C:\SCRIPT.TXT,
 * open it in text mode (lineWidth 72, textFlags 4), append the text in
 * pieces of `piece` bytes, close. */
inline std::string WriterScript(const std::string &text, size_t piece)
{
    std::string s = "atom 1 0\natom 1 2 n:42\natom 1 3 \"C:\\\\\"\natom 1 2 n:43\natom 1 3 \"SCRIPT.TXT\"\n"
                    "atom 1 2 n:12\natom 1 3 n:72\natom 1 2 n:15\natom 1 3 n:4\natom 1 21\natom 1 22 n:4\n";
    for (size_t at = 0; at < text.size(); at += piece) {
        size_t n = std::min(piece, text.size() - at);
        s += "atom 1 27 \"";
        for (size_t i = at; i < at + n; i++) {
            char c = text[i];
            if (c == '\r')
                s += "\\r";
            else if (c == '\n')
                s += "\\n";
            else
                s += c;
        }
        s += "\"\n";
    }
    s += "atom 1 26\natom 1 1\n";
    return s;
}

#endif /* FM_BENCH_COMMANDS_H */
