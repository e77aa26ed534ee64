// tylo-plan sheet as a crew runs it, the whole process (start, model,
// search, the rose's sweep, the page drawn and written), against the goal of
// 300 ms for four headings: at a mid-latitude site, and near the magnetic
// pole, where the rose's sweep of a two-axis mount takes longest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void SheetProcess(benchmark::State& state, const char* lon, const char* lat)
{
    const std::string exe = TYLO_BIN_DIR "/tylo-plan";
    char dir[] = "/tmp/tylo-sheet-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string out = std::string(dir) + "/sheet.pdf";
    std::vector<std::string> args = {exe,         "sheet",     "--lon",     lon,         "--lat",     lat,
                                     "--sensor",  "Generic",   "--heading", "0",         "--heading", "90",
                                     "--heading", "45",        "--heading", "135",       "--year",    "2026.5",
                                     "--out",     out};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
            state.SkipWithError("tylo-plan sheet failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    unlink(out.c_str());
    rmdir(dir);
}

void BM_SheetFourHeadingsMunich(benchmark::State& state)
{
    SheetProcess(state, "11.6", "48.1");
}
BENCHMARK(BM_SheetFourHeadingsMunich)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetFourHeadingsNearTheMagneticPole(benchmark::State& state)
{
    SheetProcess(state, "-100", "78");
}
BENCHMARK(BM_SheetFourHeadingsNearTheMagneticPole)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
