#pragma once
// tylo-plan timed as a crew runs it: the whole process, once per iteration.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace benchplan {

// One run of tylo-plan (or another build's, program) with args to its end,
// standard input from inputPath (none when empty), its output discarded and
// its standard error to errPath: how it ended (waitpid's status; -1 when it
// did not start) and its peak resident memory. Linux charges a program the
// peak of the process that started it, so a benchmark that holds much memory
// makes its files in a child first.
struct TyloPlanRun
{
    int status = -1;
    double peakMegabytes = 0;
};

inline TyloPlanRun RunTyloPlanOnce(std::vector<std::string> args, const std::string& errPath = "/dev/null",
                                   const std::string& program = TYLO_BIN_DIR "/tylo-plan",
                                   const std::string& inputPath = "")
{
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!inputPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    TyloPlanRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        rusage usage{};
        wait4(pid, &run.status, 0, &usage);
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Runs tylo-plan with args once per iteration, standard input from
// inputPath (none when empty), its output discarded. Exit status 3 (no
// usable mounting) is an answer; a failed start or another status stops the
// benchmark with an error.
inline void TimeTyloPlan(benchmark::State& state, const std::vector<std::string>& args,
                         const std::string& inputPath = "")
{
    for (auto _ : state) {
        const TyloPlanRun run = RunTyloPlanOnce(args, "/dev/null", TYLO_BIN_DIR "/tylo-plan", inputPath);
        if (run.status == -1) {
            state.SkipWithError("cannot start tylo-plan");
            break;
        }
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) > 3) {
            state.SkipWithError(("tylo-plan " + args.front() + " failed").c_str());
            break;
        }
    }
}

} // namespace benchplan
