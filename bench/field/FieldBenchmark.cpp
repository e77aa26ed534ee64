// The field computation's cost: the whole call (which reads the coefficient
// file on every call, as on every mouse move over a map), the file reading
// alone, and the synthesis alone per point.
//   bench_field --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/field/Field.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kData = TYLO_WMM_DATA;

std::string FileFor(int degree)
{
    return kData + (degree > 12 ? "/wmmhr/WMMHR.COF" : "/WMM.COF");
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sites spread over the globe, so no single path through the sums is measured.
struct Site
{
    double longitude, latitude;
};

std::vector<Site> Sites()
{
    std::vector<Site> sites;
    for (int i = 0; i < 64; ++i)
        sites.push_back({-180.0 + 360.0 * ((i * 37) % 64) / 64.0, -89.0 + 178.0 * i / 63.0});
    return sites;
}

// ComputeFieldElements itself: "WMM.COF" from the current folder.
void BM_ComputeFieldElements_WMM(benchmark::State& state)
{
    if (chdir(kData.c_str()) != 0) {
        state.SkipWithError("no test data folder");
        return;
    }
    const std::vector<Site> sites = Sites();
    std::size_t i = 0;
    FieldElements out;
    for (auto _ : state) {
        const Site& s = sites[i++ % sites.size()];
        benchmark::DoNotOptimize(ComputeFieldElements(2027.5, s.longitude, s.latitude, 0, out));
    }
}
BENCHMARK(BM_ComputeFieldElements_WMM)->Unit(benchmark::kMicrosecond);

// The same whole call on the high-resolution file (degree 133).
void BM_ComputeFieldElements_WMMHR(benchmark::State& state)
{
    const std::string path = FileFor(133);
    const std::vector<Site> sites = Sites();
    std::size_t i = 0;
    FieldElements out;
    for (auto _ : state) {
        const Site& s = sites[i++ % sites.size()];
        if (!ComputeFieldElementsFrom(path, 2027.5, s.longitude, s.latitude, 0, out))
            state.SkipWithError("cannot read WMMHR.COF");
    }
}
BENCHMARK(BM_ComputeFieldElements_WMMHR)->Unit(benchmark::kMicrosecond);

// Reading the coefficients from memory: both passes, both file sizes.
void BM_ParseMagneticModel(benchmark::State& state)
{
    const std::string text = ReadText(FileFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        MagneticModel model;
        benchmark::DoNotOptimize(ParseMagneticModel(text.data(), text.size(), model));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMagneticModel)->Arg(12)->Arg(133)->Unit(benchmark::kMicrosecond);

// The synthesis alone at one point, coefficients already at the date and the
// point already geocentric.
void BM_SynthesizeField(benchmark::State& state)
{
    MagneticModel model;
    if (!LoadMagneticModel(FileFor(static_cast<int>(state.range(0))), model)) {
        state.SkipWithError("cannot read the model");
        return;
    }
    const MovedCoefficients moved = MoveCoefficients(model, 2027.5);
    std::vector<GeocentricPoint> points;
    for (const Site& s : Sites())
        points.push_back(GeodeticToGeocentric(s.longitude, s.latitude, 0));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SynthesizeField(moved, points[i++ % points.size()]));
}
BENCHMARK(BM_SynthesizeField)->Arg(12)->Arg(133)->Unit(benchmark::kMicrosecond);

// One point of a batch, as the command-line tool evaluates a CSV row: move to
// the date, convert the point, synthesise, derive the elements.
void BM_EvaluateMagneticModel(benchmark::State& state)
{
    MagneticModel model;
    if (!LoadMagneticModel(FileFor(static_cast<int>(state.range(0))), model)) {
        state.SkipWithError("cannot read the model");
        return;
    }
    const std::vector<Site> sites = Sites();
    std::size_t i = 0;
    for (auto _ : state) {
        const Site& s = sites[i++ % sites.size()];
        benchmark::DoNotOptimize(EvaluateMagneticModel(model, 2027.5, s.longitude, s.latitude, 0));
    }
}
BENCHMARK(BM_EvaluateMagneticModel)->Arg(12)->Arg(133)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
