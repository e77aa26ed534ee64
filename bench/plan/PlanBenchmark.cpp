// The survey plan's mounting search, in the process and as tylo-plan runs it
// whole (start, model, search, output), the latter against the goal of 20 ms
// for four headings.
#include "core/solutions/MountingSearch.h"
#include "core/solutions/Sensor.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

std::vector<SurveyLine> Lines(int count)
{
    // A block of lines and tie-lines, then more blocks turned by 22.5 degrees,
    // at a mid-latitude site.
    const double headings[] = {0, 90, 45, 135, 22.5, 112.5, 67.5, 157.5};
    std::vector<SurveyLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({3.2, 64.5, headings[i % 8]});
    return lines;
}

void BM_FindBestMounting(benchmark::State& state)
{
    const std::vector<SurveyLine> lines = Lines(static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindBestMounting(static_cast<int>(state.range(0)), lines));
}
BENCHMARK(BM_FindBestMounting)
    ->ArgNames({"sensor", "lines"})
    ->Args({kGenericSensor, 1})
    ->Args({kGenericSensor, 2})
    ->Args({kGenericSensor, 4})
    ->Args({kGenericSensor, 8})
    ->Args({kOrlanSensor, 4})
    ->Unit(benchmark::kMillisecond);

// At the magnetic equator a line along magnetic north is met with full
// signal by a whole ring of mountings, which the search must not trace.
void BM_FindBestMountingOnARing(benchmark::State& state)
{
    const std::vector<SurveyLine> lines = {{0, 0, 0}, {0, 0, 180}};
    for (auto _ : state)
        benchmark::DoNotOptimize(FindBestMounting(kGenericSensor, lines));
}
BENCHMARK(BM_FindBestMountingOnARing)->Unit(benchmark::kMillisecond);

// tylo-plan plan with four headings, the whole process, output discarded.
void BM_PlanProcessFourHeadings(benchmark::State& state)
{
    const std::string exe = TYLO_BIN_DIR "/tylo-plan";
    std::vector<std::string> args = {exe,         "plan",      "--lon",     "11.6",      "--lat",
                                     "48.1",      "--sensor",  "Generic",   "--heading", "0",
                                     "--heading", "90",        "--heading", "45",        "--heading",
                                     "135",       "--year",    "2026.5",    "--json"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start tylo-plan");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 3) {
            state.SkipWithError("tylo-plan failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_PlanProcessFourHeadings)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
