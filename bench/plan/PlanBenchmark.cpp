// The survey plan's mounting search, in the process and as tylo-plan runs it
// whole (start, model, lines, search, output): four headings against the
// goal of 20 ms, and plans of many segments against the goals of 1 s for
// 1,000 lines at random places and headings, 5 s for 10,000, and 2 s for
// 100,000 at one site. The search's own cost is measured at 100 to 100,000
// segments at one site and worldwide: per segment it must not grow.
#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/survey/Geodesy.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/Sensor.h"

#include "TyloPlanProcess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>


namespace {

constexpr double kDegree = M_PI / 180;
constexpr double kYear = 2026.5;

struct Segment
{
    double startLon, startLat, endLon, endLat;
};

// The point km along the great circle from (lon, lat) on heading.
void Along(double lon, double lat, double heading, double km, double& outLon, double& outLat)
{
    const double d = km / 6371.0, h = heading * kDegree, p = lat * kDegree;
    const double p2 = std::asin(std::sin(p) * std::cos(d) + std::cos(p) * std::sin(d) * std::cos(h));
    const double l2 = lon * kDegree + std::atan2(std::sin(h) * std::sin(d) * std::cos(p),
                                                 std::cos(d) - std::sin(p) * std::sin(p2));
    outLon = std::remainder(l2 / kDegree, 360.0);
    outLat = p2 / kDegree;
}

// Segments 0.5 to 5 km long at random places (uniform over the sphere, short
// of the poles) and headings.
std::vector<Segment> Worldwide(int count)
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Segment> out;
    for (int i = 0; i < count; ++i) {
        Segment s{};
        s.startLon = -180 + 360 * unit(random);
        s.startLat = std::asin(-0.98 + 1.96 * unit(random)) / kDegree;
        Along(s.startLon, s.startLat, 360 * unit(random), 0.5 + 4.5 * unit(random), s.endLon, s.endLat);
        out.push_back(s);
    }
    return out;
}

// A survey block at one site (64 N, 26 E): lines at 30 degrees 100 m apart
// across 20 km, a tie-line at 120 degrees for every ten, all flown in
// segments of 200 m, as a plan file holds them after its turns are cut out.
std::vector<Segment> OneSite(int count)
{
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Segment> out;
    for (int i = 0; i < count; ++i) {
        const bool tie = i % 10 == 0;
        const double heading = tie ? 120 : 30;
        double lon = 0, lat = 0, startLon = 0, startLat = 0;
        Along(26.0, 64.0, heading + 90, std::round(200 * unit(random) - 100) / 10, lon, lat);
        Along(lon, lat, heading, std::round(100 * unit(random) - 50) / 5, startLon, startLat);
        Segment s{startLon, startLat, 0, 0};
        Along(startLon, startLat, heading, 0.2, s.endLon, s.endLat);
        out.push_back(s);
    }
    return out;
}

// A block of lines with their turns where the field is level, on the
// magnetic equator (7.0 N, 80.6 E): lines at 30 degrees 100 m apart across
// 20 km in segments of 200 m, and one segment in seven on a turn, at any
// heading. The field's directions along the lines crowd along one circle,
// a hard case for the search.
std::vector<Segment> AtTheMagneticEquator(int count)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Segment> out;
    for (int i = 0; i < count; ++i) {
        const double heading = i % 7 == 0 ? 360 * unit(random) : 30;
        double lon = 0, lat = 0, startLon = 0, startLat = 0;
        Along(80.6, 7.0, 120, std::round(200 * unit(random) - 100) / 10, lon, lat);
        Along(lon, lat, 30, std::round(100 * unit(random) - 50) / 5, startLon, startLat);
        Segment s{startLon, startLat, 0, 0};
        Along(startLon, startLat, heading, 0.2, s.endLon, s.endLat);
        out.push_back(s);
    }
    return out;
}

const MagneticModel& Model()
{
    static const MagneticModel model = [] {
        MagneticModel m;
        if (!LoadMagneticModel(TYLO_BIN_DIR "/WMM.COF", m))
            std::fprintf(stderr, "cannot read WMM.COF\n");
        return m;
    }();
    return model;
}

// Each segment at its midpoint and heading there, the field there from the
// model, as tylo-plan plan --csv takes them.
std::vector<SurveyLine> Lines(const std::vector<Segment>& segments)
{
    const MovedCoefficients moved = MoveCoefficients(Model(), kYear);
    std::vector<SurveyLine> lines;
    for (const Segment& s : segments) {
        LineMidpoint m;
        if (GeodesicMidpoint(s.startLon, s.startLat, s.endLon, s.endLat, m) != MidpointResult::Found)
            continue;
        const GeocentricPoint point = GeodeticToGeocentric(m.longitude, m.latitude, 0.0);
        const GeomagneticElements e = ElementsFromSpherical(SynthesizeField(moved, point), point);
        lines.push_back({e.declination, e.inclination, m.heading});
    }
    return lines;
}

enum class Place
{
    OneSite,
    Worldwide,
    MagneticEquator,
};

const std::vector<SurveyLine>& Plan(Place place, int count)
{
    static std::map<std::pair<Place, int>, std::vector<SurveyLine>> plans;
    auto& lines = plans[{place, count}];
    if (lines.empty())
        lines = Lines(place == Place::Worldwide        ? Worldwide(count)
                      : place == Place::OneSite        ? OneSite(count)
                                                       : AtTheMagneticEquator(count));
    return lines;
}

// The search's time per plan; its time per segment is the figure that must
// stay flat (or fall) from 100 to 100,000.
void Search(benchmark::State& state, Place place)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<SurveyLine>& lines = Plan(place, count);
    MountingChoice choice;
    for (auto _ : state)
        benchmark::DoNotOptimize(choice = FindBestMounting(kGenericSensor, lines));
    state.counters["us_per_segment"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    state.counters["worst_signal"] = choice.worstSignal;
}

void BM_SearchOneSite(benchmark::State& state)
{
    Search(state, Place::OneSite);
}
BENCHMARK(BM_SearchOneSite)->ArgName("segments")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchWorldwide(benchmark::State& state)
{
    Search(state, Place::Worldwide);
}
BENCHMARK(BM_SearchWorldwide)->ArgName("segments")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchAtTheMagneticEquator(benchmark::State& state)
{
    Search(state, Place::MagneticEquator);
}
BENCHMARK(BM_SearchAtTheMagneticEquator)
    ->ArgName("segments")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A block of lines and tie-lines, then more blocks turned by 22.5 degrees,
// at a mid-latitude site.
std::vector<SurveyLine> Blocks(int count)
{
    const double headings[] = {0, 90, 45, 135, 22.5, 112.5, 67.5, 157.5};
    std::vector<SurveyLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({3.2, 64.5, headings[i % 8]});
    return lines;
}

void BM_FindBestMounting(benchmark::State& state)
{
    const std::vector<SurveyLine> lines = Blocks(static_cast<int>(state.range(1)));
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

// Lines and tie-lines at one site turned through 180 azimuths, one search
// each: the search's share of a sweep whose goal is 0.5 s as a whole process.
void BM_AzimuthSweepOfLinesAndTieLines(benchmark::State& state)
{
    for (auto _ : state)
        for (int azimuth = 0; azimuth < 180; ++azimuth)
            benchmark::DoNotOptimize(
                FindBestMounting(kGenericSensor, {{9.8, 74.2, 1.0 * azimuth}, {9.8, 74.2, azimuth + 90.0}}));
}
BENCHMARK(BM_AzimuthSweepOfLinesAndTieLines)->Unit(benchmark::kMillisecond);

// tylo-plan with the arguments, standard input from inputPath, output
// discarded; the whole process, as a crew runs it.
void RunPlan(benchmark::State& state, std::vector<std::string> args, const std::string& inputPath)
{
    benchplan::TimeTyloPlan(state, std::move(args), inputPath);
}

// tylo-plan plan with four headings.
void BM_PlanProcessFourHeadings(benchmark::State& state)
{
    RunPlan(state,
            {"plan", "--lon", "11.6", "--lat", "48.1", "--sensor", "Generic", "--heading", "0", "--heading", "90",
             "--heading", "45", "--heading", "135", "--year", "2026.5", "--json"},
            "/dev/null");
}
BENCHMARK(BM_PlanProcessFourHeadings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same plan over a platform's attitudes (pitch, roll and yaw each within
// 10 degrees), and on a mount's 5-degree steps (two searches: the steps and
// the free best, to say what they cost).
void BM_PlanProcessFourHeadingsOverAttitudes(benchmark::State& state)
{
    RunPlan(state,
            {"plan", "--lon", "11.6", "--lat", "48.1", "--sensor", "Generic", "--heading", "0", "--heading", "90",
             "--heading", "45", "--heading", "135", "--year", "2026.5", "--json", "--attitude", "10,10,10"},
            "/dev/null");
}
BENCHMARK(BM_PlanProcessFourHeadingsOverAttitudes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlanProcessFourHeadingsOnSteps(benchmark::State& state)
{
    RunPlan(state,
            {"plan", "--lon", "11.6", "--lat", "48.1", "--sensor", "Generic", "--heading", "0", "--heading", "90",
             "--heading", "45", "--heading", "135", "--year", "2026.5", "--json", "--step", "5"},
            "/dev/null");
}
BENCHMARK(BM_PlanProcessFourHeadingsOnSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CSV files written for the process benchmarks, removed at the end.
std::map<std::pair<Place, int>, std::string>& CsvFiles()
{
    static std::map<std::pair<Place, int>, std::string> files;
    return files;
}

// A CSV of the segments in a file of its own, written once per run.
std::string CsvOf(Place place, int count)
{
    std::string& path = CsvFiles()[{place, count}];
    if (!path.empty())
        return path;
    path = "/tmp/tylo-bench-plan-" + std::to_string(getpid()) + "-" + std::to_string(static_cast<int>(place)) +
           "-" + std::to_string(count) + ".csv";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "start_lon,start_lat,end_lon,end_lat\n");
    const std::vector<Segment> segments = place == Place::Worldwide ? Worldwide(count)
                                          : place == Place::OneSite ? OneSite(count)
                                                                    : AtTheMagneticEquator(count);
    for (const Segment& s : segments)
        std::fprintf(f, "%.7f,%.7f,%.7f,%.7f\n", s.startLon, s.startLat, s.endLon, s.endLat);
    std::fclose(f);
    return path;
}

// tylo-plan plan --csv on a file of segments, the whole process.
void BM_PlanProcessCsv(benchmark::State& state)
{
    const std::string path = CsvOf(static_cast<Place>(state.range(0)), static_cast<int>(state.range(1)));
    RunPlan(state, {"plan", "--csv", "--sensor", "Generic", "--year", "2026.5"}, path);
}
BENCHMARK(BM_PlanProcessCsv)
    ->ArgNames({"place", "segments"}) // 0 one site, 1 worldwide, 2 the magnetic equator
    ->Args({static_cast<int>(Place::Worldwide), 1000})
    ->Args({static_cast<int>(Place::Worldwide), 10000})
    ->Args({static_cast<int>(Place::OneSite), 100000})
    ->Args({static_cast<int>(Place::MagneticEquator), 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// tylo-plan plan --csv over a multirotor's attitudes, the whole process.
void BM_PlanProcessCsvOverAttitudes(benchmark::State& state)
{
    const std::string path = CsvOf(static_cast<Place>(state.range(0)), static_cast<int>(state.range(1)));
    RunPlan(state, {"plan", "--csv", "--sensor", "Generic", "--year", "2026.5", "--attitude", "-12:-4,5,10"}, path);
}
BENCHMARK(BM_PlanProcessCsvOverAttitudes)
    ->ArgNames({"place", "segments"}) // 0 one site, 1 worldwide
    ->Args({static_cast<int>(Place::Worldwide), 1000})
    ->Args({static_cast<int>(Place::OneSite), 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& file : CsvFiles())
        unlink(file.second.c_str());
    return 0;
}
