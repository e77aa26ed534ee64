// The active-zone diagram's drawing times. Run from build/bin (the window's
// field comes from the WMM.COF in the current folder), under a display for
// the input-change benchmark:
//   cd build/bin && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_diagram
//   BM_DrawDiagramScreen:   the window's 436 x 284 form into its picture.
//   BM_DrawDiagramA4Pdf:    the printed form on an A4 page at 600 dpi, into a
//                           PDF in memory (what printing on Linux produces).
//   BM_DrawDiagramA4Raster: the same page rasterised at 600 dpi.
//   BM_ActiveZonesInputChange: a typed heading on the "Active Zones" tab up
//                           to the repainted diagram: the dialog reads its
//                           inputs, the map window recomputes and repaints.
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"
#include "draw/report/DrawDiagram.h"
#include "gui/app/TyloApp.h"
#include "gui/dialog/TabControl.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/maps/MagneticMap.h"
#include "gui/platform/PlatformQt.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTabBar>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

DiagramInputs Inputs()
{
    DiagramInputs in;
    in.longitude = 10.5;
    in.latitude = 48.2;
    in.heading = 30;
    in.field = {4.2f, 64.4f, 48809.0f};
    in.fieldKnown = true;
    in.tilt = 15;
    in.rotation = 35;
    in.signal.resize(360);
    ComputeSignal(in.field.declination, in.field.inclination, PolarAngle(in.sensorType, in.tilt),
                  in.rotation, 1.0, in.signal.data(), 360);
    in.sensorPictureAspect = 436.0f / 284.0f;
    return in;
}

// A grey rectangle where the 3-D picture goes.
int FakeSensorPicture(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, Qt::lightGray);
    return rect.height();
}

void BM_DrawDiagramScreen(benchmark::State& state)
{
    const DiagramInputs in = Inputs();
    QImage image(436, 284, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        DrawDiagram(painter, 436, 284, false, in);
    }
}

void BM_DrawDiagramA4Pdf(benchmark::State& state)
{
    const DiagramInputs in = Inputs();
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                         QPageLayout::Millimeter);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(a4);
        writer.setResolution(600);
        QPainter painter(&writer);
        DrawDiagram(painter, writer.width(), writer.height(), true, in, FakeSensorPicture);
        painter.end();
        benchmark::DoNotOptimize(buffer.data().size());
    }
}

void BM_DrawDiagramA4Raster(benchmark::State& state)
{
    const DiagramInputs in = Inputs();
    // The printable area of A4 with 10 mm margins at 600 dpi.
    QImage page(4488, 6543, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    for (auto _ : state) {
        QPainter painter(&page);
        DrawDiagram(painter, page.width(), page.height(), true, in, FakeSensorPicture);
    }
}

void BM_ActiveZonesInputChange(benchmark::State& state)
{
    TheApp().programFolder = QCoreApplication::applicationDirPath().toStdString();
    CTyloDlg dialog(TheApp().ForDialog());
    dialog.OnInitDialog();
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        state.SkipWithError("no window");
        return;
    }
    QTabBar* bar = dialog.TabControl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    auto* heading = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CTyloDlg::IDC_HEADING));
    CMagneticMap* map = dialog.Map();
    int step = 0;
    // Counts the map window's paints, to show each change was painted.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    map->installEventFilter(&counter);
    for (auto _ : state) {
        heading->setText(QString::number(30 + (++step % 10)));
        // The page asked for its repaint (update); deliver it as the event
        // loop does: paint, then the window's flush to the screen.
        QCoreApplication::processEvents();
    }
    state.counters["paints_per_change"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_DrawDiagramScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDiagramA4Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDiagramA4Raster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveZonesInputChange)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    SetDefaultGlSurfaceFormat();
    QApplication app(argc, argv);
    InstallTraceCategory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
