/*
 * deadline.h: a call that may never return (an open of a FIFO, a copy of
 * a device), run so that a test fails instead of hanging: natively in a
 * child process, killed at the deadline and with a bound on the size of
 * the files it writes (a copy that runs on is cut at 1 MB); on Windows on
 * a thread of its own, left behind at the deadline for the process's end.
 */
#ifndef FM_TESTS_DEADLINE_H
#define FM_TESTS_DEADLINE_H

#include "platform/platform.h"

#include <cstdio>
#include <functional>
#include <optional>
#ifdef _WIN32
#include <memory>
#else
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

#ifdef _WIN32
/* The job of WithinDeadline's thread and its answer. */
struct DeadlineRun {
    std::function<DWORD()> job;
    DWORD answer = 0;
};

/* A thread's start has the system's calling convention, which a lambda's
 * conversion does not give on i686. */
inline DWORD WINAPI DeadlineThread(LPVOID data)
{
    DeadlineRun *r = static_cast<DeadlineRun *>(data);
    r->answer = r->job();
    return 0;
}
#endif

/* The answer of `job` (natively 0 to 255), or nothing when it did not
 * return within `seconds`. */
inline std::optional<DWORD> WithinDeadline(const std::function<DWORD()> &job, int seconds = 5)
{
#ifdef _WIN32
    using Run = DeadlineRun;
    auto *run = new Run{job};
    HANDLE thread = CreateThread(nullptr, 0, DeadlineThread, run, 0, nullptr);
    if (thread == nullptr)
        return std::nullopt;
    bool ended = WaitForSingleObject(thread, (DWORD)seconds * 1000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (!ended)
        return std::nullopt; /* the thread still holds `run` */
    std::unique_ptr<Run> done(run);
    return done->answer;
#else
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        const struct rlimit size = {1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &size);
        _exit((int)(job() & 0xff));
    }
    if (child < 0)
        return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return (DWORD)WEXITSTATUS(status);
#endif
}

#endif /* FM_TESTS_DEADLINE_H */
