// The map window's two costs that the user feels:
//   BM_MouseMoveReadOut: one mouse move over a map up to the text in the
//     dialog's status line: the event, the inverse projection, the field
//     (from "WMM.COF" in the current folder as it is now: parsed again only
//     after the file changed), the formatting and the status line. Argument
//     0: the shipped model file; 1: the high-resolution model (degree 133)
//     copied in its place; 2: a 60 MB model of degree 1000, the largest
//     degree and nearly the largest file the reader accepts. The first move
//     after a change of the file, which parses it, is timed apart:
//     BM_FirstReadOutAfterAChange.
//   BM_DrawMap: the map picture and the marker turned to the heading, as a
//     repaint draws them; BM_MapRepaint: the whole synchronous repaint of a
//     shown window.
// The shipped pictures are used when they are compiled in, else pictures of
// the same sizes.

#include "core/common/NumberText.h"
#include "gui/dialog/TyloDlg.h"
#include "gui/maps/MagneticMap.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// A coefficient file of the largest degree the reader takes, written twice
// over (a later line for a term replaces the earlier one) to some 60 MB, just
// under the reader's 64 MiB: the shipped model's terms, and small made-up
// ones above its degree.
QString WriteLargestModel(const QString& path)
{
    QFile shipped(QString::fromLatin1(TYLO_SHIPPED_MODEL));
    QFile file(path);
    if (!shipped.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = shipped.readLine(); // the epoch line
    for (const QByteArray& line : shipped.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith("9999"))
            text += line + '\n';
    QByteArray high;
    for (int n = 13; n <= 1000; ++n)
        for (int m = 0; m <= n; ++m)
            high += FormatC("%4d %4d %12.6f %12.6f %10.4f %10.4f\n", n, m, 0.5 / n * ((n + m) % 2 ? 1 : -1),
                            m ? 0.25 / n : 0.0, 0.001, m ? -0.001 : 0.0)
                        .c_str();
    text += high + high;
    text += "999999999999999999999999999999999999999999999999\n";
    return file.write(text) == text.size() && file.flush() ? path : QString();
}

// A map page with pictures, its dialog and a folder holding the model file
// as "WMM.COF", made current while it lives.
struct MapPage
{
    explicit MapPage(const char* modelFile) : previous(QDir::currentPath())
    {
        ok = folder.isValid() &&
             (modelFile ? QFile::copy(QString::fromLatin1(modelFile), folder.filePath("WMM.COF"))
                        : !WriteLargestModel(folder.filePath("WMM.COF")).isEmpty()) &&
             QDir::setCurrent(folder.path());
        if (map.m_mapPicture.isNull()) {
            map.m_mapPicture = QImage(kMapPictureWidth, kMapPictureHeight,
                                      QImage::Format_RGB32);
            map.m_mapPicture.fill(QColor(200, 220, 240));
        }
        if (map.m_marker.isNull()) {
            map.m_marker = QImage(48, 48, QImage::Format_RGB32);
            map.m_marker.fill(Qt::white);
            QPainter painter(&map.m_marker);
            painter.setPen(Qt::cyan);
            painter.setBrush(Qt::cyan);
            painter.drawPolygon(QPolygon({QPoint(24, 0), QPoint(34, 28), QPoint(14, 28)}));
        }
        map.m_dialog = &dialog;
        map.m_settings = &dialog.m_settings;
        map.resize(kMapPictureWidth + 2, kMapPictureHeight + 2);
        dialog.m_settings.longitude = 10;
        dialog.m_settings.latitude = 50;
        dialog.m_settings.heading = 45; // a turned marker: 68 x 68
        map.InputsChanged();
    }
    ~MapPage() { QDir::setCurrent(previous); }

    QString previous;
    QTemporaryDir folder;
    CTyloDlg dialog; // controls only: the status line is real
    CMagneticMap map;
    bool ok = false;
};

const char* ModelFileOf(int64_t argument)
{
    return argument == 0 ? TYLO_SHIPPED_MODEL : argument == 1 ? TYLO_HIGH_RESOLUTION_MODEL : nullptr;
}

void BM_MouseMoveReadOut(benchmark::State& state)
{
    MapPage page(ModelFileOf(state.range(0)));
    if (!page.ok) {
        state.SkipWithError("cannot set up the model file");
        return;
    }
    // A path across the map, so that no single point is measured.
    std::vector<QPointF> path;
    for (int i = 0; i < 97; ++i)
        path.emplace_back(30 + (i * 37) % 370, 20 + (i * 53) % 240);
    std::size_t i = 0;
    for (auto _ : state) {
        const QPointF at = path[i++ % path.size()];
        QMouseEvent move(QEvent::MouseMove, at, page.map.mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page.map, &move);
    }
    if (page.dialog.m_statusText.find("Total Field") == std::string::npos)
        state.SkipWithError("no read-out in the status line");
}
BENCHMARK(BM_MouseMoveReadOut)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The first mouse move after the model file changed (here: touched, so that
// only its times differ): the file is parsed again.
void BM_FirstReadOutAfterAChange(benchmark::State& state)
{
    MapPage page(ModelFileOf(state.range(0)));
    if (!page.ok) {
        state.SkipWithError("cannot set up the model file");
        return;
    }
    const QPointF at(200, 140);
    QFile file(QStringLiteral("WMM.COF"));
    int touch = 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 + ++touch), QFileDevice::FileModificationTime);
        file.close();
        state.ResumeTiming();
        QMouseEvent move(QEvent::MouseMove, at, page.map.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&page.map, &move);
    }
    if (page.dialog.m_statusText.find("Total Field") == std::string::npos)
        state.SkipWithError("no read-out in the status line");
}
BENCHMARK(BM_FirstReadOutAfterAChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DrawMap(benchmark::State& state)
{
    MapPage page(TYLO_SHIPPED_MODEL);
    QImage target(kMapPictureWidth, kMapPictureHeight,
                  QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        page.map.DrawMap(painter);
    }
}
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMicrosecond);

void BM_MapRepaint(benchmark::State& state)
{
    MapPage page(TYLO_SHIPPED_MODEL);
    page.map.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        page.map.repaint();
}
BENCHMARK(BM_MapRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // No display is needed: the map window draws with the raster engine.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
