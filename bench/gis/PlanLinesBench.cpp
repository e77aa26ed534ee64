// Survey plans from GIS files, as crews run them and as the window will read
// them:
//   BM_PlanLinesProcess: tylo-plan plan --lines with --out, the whole
//     process (start, GDAL, reading, PROJ, the field at every segment, the
//     search, writing the GeoPackage, and the usable azimuths where no
//     mounting serves), output discarded. Argument 0: 10,000 two-point lines
//     2 km long in UTM (goal: 2 s and 200 MB); 1: 1,000 polylines of 100
//     vertices (99,000 segments); 2: 10,000 lines 2 km long at random places
//     and headings worldwide, in WGS 84, the search's hardest. The peak
//     resident memory of the process is the counter peak_MB.
//   BM_ReadPlanLines: the reader alone on the same files, in the process.
//   BM_FieldStartup: tylo-plan field for one site, the whole process, which
//     must not load GDAL; with TYLO_BENCH_OTHER_PLAN naming another
//     tylo-plan (a build of an earlier commit), BM_OtherFieldStartup times
//     that one beside it.
// The plans are made once, by GDAL, in a temporary folder.

#include "BenchPlanFile.h"
#include "TyloPlanProcess.h"
#include "gis/PlanLines.h"

#include "core/common/NumberText.h"

#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kPlan = TYLO_BIN_DIR "/tylo-plan";

struct Plans
{
    std::string folder, lines, polylines, world;
    Plans()
    {
        char path[] = "/tmp/tylo-bench-gis-XXXXXX";
        if (!mkdtemp(path))
            throw std::runtime_error("mkdtemp");
        folder = path;
        lines = folder + "/lines.gpkg";
        polylines = folder + "/polylines.gpkg";
        world = folder + "/world.gpkg";
        benchplan::WriteTenThousandLines(lines);
        // Lines that zigzag, as a drone's path along a slope is drawn.
        benchplan::WritePlan(polylines, 1000, [](int i) {
            std::string wkt = "LINESTRING (";
            for (int v = 0; v < 100; ++v)
                wkt += (v ? ", " : "") + FormatC("%.1f %.1f", 600000 + i * 30.0 + (v % 2) * 5.0, 6470000 + v * 50.0);
            return wkt + ")";
        });
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        benchplan::WritePlan(
            world, 10000,
            [&](int) {
                const double lon = 358 * unit(random) - 179, lat = std::asin(1.9 * unit(random) - 0.95) * 180 / M_PI;
                const double heading = 2 * M_PI * unit(random);
                return FormatC("LINESTRING (%.6f %.6f, %.6f %.6f)", lon, lat,
                               lon + 0.018 * std::sin(heading) / std::cos(lat * M_PI / 180),
                               lat + 0.018 * std::cos(heading));
            },
            4326);
    }
    ~Plans()
    {
        for (const std::string& name : {lines, polylines, world, folder + "/out.gpkg"})
            unlink(name.c_str());
        rmdir(folder.c_str());
    }
};

const Plans& ThePlans()
{
    static const Plans plans;
    return plans;
}

// Runs the program to its end, output discarded; its peak resident memory
// in MB, or a negative number when it failed (exit 3, no usable mounting,
// is an answer).
double Run(std::vector<std::string> args)
{
    const std::string program = args.front();
    const benchplan::TyloPlanRun run =
        benchplan::RunTyloPlanOnce(std::vector<std::string>(args.begin() + 1, args.end()), "/dev/null", program);
    if (!WIFEXITED(run.status) || (WEXITSTATUS(run.status) != 0 && WEXITSTATUS(run.status) != 3))
        return -1;
    return run.peakMegabytes;
}

void BM_PlanLinesProcess(benchmark::State& state)
{
    const Plans& plans = ThePlans();
    const std::string& input = state.range(0) == 0 ? plans.lines : state.range(0) == 1 ? plans.polylines : plans.world;
    double peak = 0;
    for (auto _ : state) {
        const double megabytes = Run({kPlan, "plan", "--lines", input, "--sensor", "Generic", "--year", "2026.5",
                                      "--out", plans.folder + "/out.gpkg"});
        if (megabytes < 0) {
            state.SkipWithError("tylo-plan plan --lines failed");
            break;
        }
        peak = std::max(peak, megabytes);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PlanLinesProcess)
    ->ArgName("plan")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_ReadPlanLines(benchmark::State& state)
{
    const Plans& plans = ThePlans();
    const std::string& input = state.range(0) == 0 ? plans.lines : plans.polylines;
    for (auto _ : state) {
        PlanLines plan;
        PlanReadError error;
        if (!ReadPlanLines(input, {}, plan, error)) {
            state.SkipWithError(error.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_ReadPlanLines)->ArgName("polylines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FieldStartup(benchmark::State& state, const std::string& program)
{
    for (auto _ : state)
        if (Run({program, "field", "--lon", "26.7", "--lat", "58.4", "--year", "2026.5"}) < 0) {
            state.SkipWithError("tylo-plan field failed");
            break;
        }
}

void BM_FieldStartup(benchmark::State& state)
{
    FieldStartup(state, kPlan);
}
BENCHMARK(BM_FieldStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OtherFieldStartup(benchmark::State& state)
{
    const char* other = std::getenv("TYLO_BENCH_OTHER_PLAN");
    if (!other) {
        state.SkipWithError("TYLO_BENCH_OTHER_PLAN names no other tylo-plan");
        for (auto _ : state) {
        }
        return;
    }
    FieldStartup(state, other);
}
BENCHMARK(BM_OtherFieldStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
