// The sweep of line azimuths: 180 searches in the process, and tylo-plan
// azimuths as a whole process (start, model, sweep, output) against the goal
// of 0.5 s with --ties, at a mid-latitude site, for the Orlan near the
// magnetic equator, and by the south and the north magnetic poles, where
// steep fields give the search rings of equally good mountings.
#include "core/solutions/AzimuthSweep.h"

#include "TyloPlanProcess.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>


namespace {

struct Site
{
    const char* lon;
    const char* lat;
    const char* sensor;
    double declination, inclination; // at 2026.5
};

const Site kSites[] = {
    {"11.6", "48.1", "Generic", 4.33, 64.39},    // Munich
    {"78", "10", "Orlan", -1.51, 7.56},          // near Madurai
    {"136", "-64", "Generic", 104.14, -89.71},   // by the south magnetic pole
    {"139", "86", "Generic", -169.16, 89.85},    // by the north magnetic pole
};

void BM_SweepWithTies(benchmark::State& state)
{
    const Site& site = kSites[state.range(0)];
    AzimuthSweepRules rules;
    rules.sensorType = std::string(site.sensor) == "Orlan" ? kOrlanSensor : kGenericSensor;
    rules.pattern = kTieLinePattern;
    for (auto _ : state)
        benchmark::DoNotOptimize(SweepAzimuths(site.declination, site.inclination, rules));
}
BENCHMARK(BM_SweepWithTies)->ArgName("site")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// tylo-plan azimuths --ties, the whole process, output discarded.
void BM_AzimuthsProcessWithTies(benchmark::State& state)
{
    const Site& site = kSites[state.range(0)];
    benchplan::TimeTyloPlan(state, {"azimuths", "--lon", site.lon, "--lat", site.lat, "--sensor", site.sensor,
                                    "--ties", "--year", "2026.5"});
}
BENCHMARK(BM_AzimuthsProcessWithTies)->ArgName("site")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
