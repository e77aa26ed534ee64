// The window with a survey plan of 10,000 lines open (a GeoPackage in UTM
// 35 N written by GDAL: blocks of lines 20 m apart, north-south and a little
// east of east). Run from build/bin (the field comes from the WMM.COF in the
// current folder), under a display:
//   cd build/bin && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_plan_window
//   BM_PlanOpen:               the file read, its centre, headings and axes,
//                              and the dialog, maps and diagram updated.
//   BM_PlanMouseMoveReadOut:   a mouse move over the inclination map up to the
//                              read-out in the status line, the plan open.
//   BM_PlanActiveZonesInputChange: a typed rotation on the "Active Zones" tab
//                              up to the repainted diagram with the plan's
//                              spokes (the rotation leaves the plan open).
//   BM_PlanSolution:           SOLUTION over every line: the survey, the
//                              search and the verdict.
#include "gis/BenchPlanFile.h"
#include "gui/app/TyloApp.h"
#include "gui/dialog/TabControl.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/maps/MagneticMap.h"
#include "gui/platform/PlatformQt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

struct Plan
{
    std::string folder, path;
    Plan()
    {
        char name[] = "/tmp/tylo-bench-plan-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("mkdtemp");
        folder = name;
        path = folder + "/lines.gpkg";
        benchplan::WriteTenThousandLines(path);
    }
    ~Plan()
    {
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
};

const Plan& ThePlan()
{
    static const Plan plan;
    return plan;
}

// The dialog shown, the plan open, the given tab chosen.
struct PlanDialog
{
    CTyloDlg dialog{TheApp().ForDialog()};
    bool ok = false;
    explicit PlanDialog(int tab)
    {
        // Boxes would wait for a click.
        SetMessageFunction([](QWidget*, const QString& text, bool) {
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
        });
        dialog.OnInitDialog();
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return;
        QTabBar* bar = dialog.TabControl()->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ok = dialog.OpenPlan(ThePlan().path);
        QCoreApplication::processEvents();
    }
};

void BM_PlanOpen(benchmark::State& state)
{
    PlanDialog page(4);
    if (!page.ok) {
        state.SkipWithError("no window or no plan");
        return;
    }
    for (auto _ : state) {
        page.dialog.OpenPlan(ThePlan().path);
        QCoreApplication::processEvents();
    }
}

void BM_PlanMouseMoveReadOut(benchmark::State& state)
{
    PlanDialog page(0);
    if (!page.ok) {
        state.SkipWithError("no window or no plan");
        return;
    }
    CMagneticMap* map = page.dialog.Map();
    int step = 0;
    for (auto _ : state) {
        const QPointF at(100 + (++step % 200), 80 + (step % 100));
        QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(map, &move);
    }
    if (page.dialog.PlanPath().empty())
        state.SkipWithError("the plan closed");
}

void BM_PlanActiveZonesInputChange(benchmark::State& state)
{
    PlanDialog page(4);
    if (!page.ok) {
        state.SkipWithError("no window or no plan");
        return;
    }
    auto* rotation = qobject_cast<QLineEdit*>(page.dialog.GetDlgItem(CTyloDlg::IDC_ROTATION));
    int step = 0;
    for (auto _ : state) {
        rotation->setText(QString::number(30 + (++step % 10)));
        QCoreApplication::processEvents();
    }
    if (page.dialog.PlanPath().empty())
        state.SkipWithError("the plan closed");
}

void BM_PlanSolution(benchmark::State& state)
{
    PlanDialog page(4);
    if (!page.ok) {
        state.SkipWithError("no window or no plan");
        return;
    }
    for (auto _ : state) {
        page.dialog.ComputeSolution();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_PlanOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanMouseMoveReadOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanActiveZonesInputChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanSolution)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    SetDefaultGlSurfaceFormat();
    QApplication app(argc, argv);
    InstallTraceCategory();
    // The dialog's tables and page, beside the program.
    TheApp().programFolder = QCoreApplication::applicationDirPath().toStdString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
