// Draws the manual's pictures of how the sensor's angles are set, with the
// one drawing of a mounting (DrawMountingPicture): the sensor seen from the
// side for a tilt of +30 and -30 degrees, and seen from behind for a
// rotation of +30 and -30, each pair side by side.
//
// Usage: tylo_gen_mounting <output folder>
// The output is committed as docs/manual/images/setting-tilt.png and
// setting-rotation.png; a test checks that this program still draws the same
// pixels.

#include "draw/common/PictureFile.h"
#include "draw/common/PictureFont.h"
#include "draw/report/DrawMounting.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPanel = 300; // pixels a side: 79 mm on the manual's page

QImage Pair(const MountingPicture& first, const MountingPicture& second)
{
    QImage image(2 * kPanel, kPanel, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawMountingPicture(painter, QRect(0, 0, kPanel, kPanel), first);
    DrawMountingPicture(painter, QRect(kPanel, 0, kPanel, kPanel), second);
    // A thin rule between the two.
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(kPanel, 8, kPanel, kPanel - 8);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Fonts and painting need a QGuiApplication, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!PictureFontLoaded())
        std::fprintf(stderr, "%s: warning: the Liberation Sans file cannot be read; the "
                             "pictures fall back to the font by name\n", argv[0]);

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct
    {
        const char* file;
        MountingPicture first, second;
    } pictures[] = {
        {"setting-tilt.png", {kGenericSensor, 30, 0, MountingView::Side}, {kGenericSensor, -30, 0, MountingView::Side}},
        {"setting-rotation.png", {kGenericSensor, 0, 30, MountingView::Rear},
         {kGenericSensor, 0, -30, MountingView::Rear}},
    };
    QString error;
    for (const auto& p : pictures) {
        if (!SavePngFile(folder.filePath(QLatin1String(p.file)), Pair(p.first, p.second), error)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(error));
            return 1;
        }
    }
    return 0;
}
