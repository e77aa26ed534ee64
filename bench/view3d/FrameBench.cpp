// Frame time of the full sensor scene (arrows, labels, textured body) at the
// dialog's page size and at 1280 x 1024.
//   BM_RenderFrame:  the scene drawn into the view's framebuffer and finished.
//   BM_ShownFrame:   a repaint as the user sees it: render, Qt's composition
//                    of the window and the buffer swap.
#include "gui/dialog/TyloDlg.h"
#include "gui/platform/PlatformQt.h"
#include "gui/view3d/GlHeaders.h"
#include "gui/view3d/Mag3DView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

struct ShownView
{
    CTyloDlg dlg;
    CMag3DView view;

    ShownView(int width, int height)
    {
        dlg.m_settings.rotation = 30;
        dlg.m_settings.tilt = 40;
        view.m_owner = &dlg;
        view.m_rotX = 20;
        view.m_rotY = 30;
        view.resize(width, height);
        view.show();
        ok = QTest::qWaitForWindowExposed(&view);
    }
    bool ok = false;
};

void BM_RenderFrame(benchmark::State& state)
{
    ShownView shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!shown.ok) {
        state.SkipWithError("no window");
        return;
    }
    shown.view.makeCurrent();
    for (auto _ : state) {
        shown.view.Render();
        glFinish();
    }
    shown.view.doneCurrent();
}

void BM_ShownFrame(benchmark::State& state)
{
    ShownView shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!shown.ok) {
        state.SkipWithError("no window");
        return;
    }
    QEventLoop loop;
    QObject::connect(&shown.view, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        shown.view.update();
        loop.exec();
    }
}

} // namespace

BENCHMARK(BM_RenderFrame)->Args({436, 284})->Args({1280, 1024})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownFrame)->Args({436, 284})->Args({1280, 1024})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    SetDefaultGlSurfaceFormat();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
