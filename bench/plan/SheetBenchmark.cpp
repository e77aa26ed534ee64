// tylo-plan sheet as a crew runs it, the whole process (start, model,
// search, the rose's sweep, the page drawn and written), against the goal of
// 300 ms for four headings: at a mid-latitude site, and near the magnetic
// pole, where the rose's sweep of a two-axis mount takes longest.
#include "TyloPlanProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void SheetProcess(benchmark::State& state, const char* lon, const char* lat)
{
    char dir[] = "/tmp/tylo-sheet-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string out = std::string(dir) + "/sheet.pdf";
    benchplan::TimeTyloPlan(state, {"sheet", "--lon", lon, "--lat", lat, "--sensor", "Generic", "--heading", "0",
                                    "--heading", "90", "--heading", "45", "--heading", "135", "--year", "2026.5",
                                    "--out", out});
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
