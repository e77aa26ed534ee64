#pragma once
// tylo-plan timed as a crew runs it: the whole process, once per iteration.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace benchplan {

// Runs tylo-plan with args once per iteration, standard input from
// inputPath (none when empty), its output discarded. Exit status 3 (no
// usable mounting) is an answer; a failed start or another status stops the
// benchmark with an error.
inline void TimeTyloPlan(benchmark::State& state, std::vector<std::string> args, const std::string& inputPath = "")
{
    const std::string exe = TYLO_BIN_DIR "/tylo-plan";
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!inputPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start tylo-plan");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 3) {
            state.SkipWithError(("tylo-plan " + args[1] + " failed").c_str());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace benchplan
