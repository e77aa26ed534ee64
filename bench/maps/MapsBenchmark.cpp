// The map pictures' cost: what the generator does for the three shipped
// maps and the marker (reading the model, the field on each map's grid,
// contours, labels, land, text, PNG encoding), and one map alone at the
// shipped size and at three times it, as tylo-plan map draws it.
//   bench_maps --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "draw/common/PictureFont.h"
#include "draw/maps/MapArt.h"
#include "draw/maps/SiteMarker.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

const MapElement kElements[] = {MapElement::Inclination, MapElement::TotalField,
                                MapElement::Declination};

void BM_GeneratorPictures(benchmark::State& state)
{
    for (auto _ : state) {
        FieldMapInputs inputs;
        if (!LoadMagneticModel(TYLO_WMM_COF, inputs.model)) {
            state.SkipWithError("cannot read " TYLO_WMM_COF);
            return;
        }
        QByteArray bytes;
        for (MapElement element : kElements) {
            inputs.element = element;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            RenderFieldMap(inputs).save(&out, "PNG");
        }
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        DrawSiteMarker().save(&out, "PNG");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_GeneratorPictures)->Unit(benchmark::kMillisecond);

// Argument 0: the element; 1: the size factor.
void BM_FieldMap(benchmark::State& state)
{
    FieldMapInputs inputs;
    if (!LoadMagneticModel(TYLO_WMM_COF, inputs.model)) {
        state.SkipWithError("cannot read " TYLO_WMM_COF);
        return;
    }
    inputs.element = kElements[state.range(0)];
    inputs.width = kMapPictureWidth * static_cast<int>(state.range(1));
    inputs.height = kMapPictureHeight * static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderFieldMap(inputs).constBits());
}
BENCHMARK(BM_FieldMap)->ArgsProduct({{0, 1, 2}, {1, 3}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Fonts and painting need a QGuiApplication, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    PictureFontFamily(); // read the font file before the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
