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
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kPlan = TYLO_BIN_DIR "/tylo-plan";

// A GeoPackage in the CRS (UTM zone 35 N unless told) of count lines, each
// made by wkt(i).
void WritePlan(const std::string& path, int count, const std::function<std::string(int)>& wkt, int epsg = 32635)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        throw std::runtime_error("cannot make " + path);
    OGRSpatialReference crs;
    crs.importFromEPSG(epsg);
    OGRLayer* layer = dataset->CreateLayer("survey", &crs, wkbLineString, nullptr);
    OGRFieldDefn name("name", OFTString);
    layer->CreateField(&name);
    dataset->StartTransaction();
    for (int i = 0; i < count; ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("name", ("L" + std::to_string(i + 1)).c_str());
        OGRGeometry* geometry = nullptr;
        OGRGeometryFactory::createFromWkt(wkt(i).c_str(), nullptr, &geometry);
        feature.SetGeometryDirectly(geometry);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            throw std::runtime_error("cannot write " + path);
    }
    dataset->CommitTransaction();
}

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
        // Blocks of lines 20 m apart, north-south and a little east of
        // east, as a survey and its tie-lines run.
        WritePlan(lines, 10000, [](int i) {
            const double x = 600000 + (i % 2500) * 20.0, y = 6470000 + (i / 2500) * 5000.0;
            return (i / 2500) % 2 == 0 ? FormatC("LINESTRING (%.1f %.1f, %.1f %.1f)", x, y, x, y + 2000)
                                       : FormatC("LINESTRING (%.1f %.1f, %.1f %.1f)", x, y, x + 1500, y + 100);
        });
        // Lines that zigzag, as a drone's path along a slope is drawn.
        WritePlan(polylines, 1000, [](int i) {
            std::string wkt = "LINESTRING (";
            for (int v = 0; v < 100; ++v)
                wkt += (v ? ", " : "") + FormatC("%.1f %.1f", 600000 + i * 30.0 + (v % 2) * 5.0, 6470000 + v * 50.0);
            return wkt + ")";
        });
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        WritePlan(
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
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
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
