// Draws the program's icon (resource 128) at the sizes the desktop's icon
// theme asks for, and writes each as tylo-<size>.png into the output folder.
//
// The artwork: a cesium sensor (the 3-D view's yellow body with its olive end
// bands and a dark optical window) tilted across the field lines of Earth's
// dipole, on a night-blue tile. The sensor's axis stands 45 degrees off the
// field, the orientation Tylo looks for: well away from the axis and from the
// plane across it. Drawn on a 128-unit grid and scaled, so every size is the
// same picture; below 32 pixels the field lines thin out to two.
//
// Usage: tylo_gen_icon <output folder> <size>...

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QColor kTileTop(0x1d, 0x4e, 0x89);
const QColor kTileBottom(0x0f, 0x2a, 0x4a);
const QColor kFieldLine(0x9c, 0xd3, 0xff);
const QColor kBody(255, 221, 0);   // the texture's yellow, a little warmer
const QColor kBand(128, 128, 0);   // the texture's olive
const QColor kWindow(0xc8, 0xee, 0xff); // the optical window's glass
const QColor kCable(0x10, 0x10, 0x14);
const QColor kOutline(0x0a, 0x1a, 0x2e);

void DrawIcon(QPainter& p, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    // A pen no thinner than one pixel at any size.
    const auto width = [size](double units) { return std::max(units, 128.0 / size); };

    // The tile, inset as the theme's icons are.
    const QRectF tile(6, 6, 116, 116);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, kTileTop);
    sky.setColorAt(1, kTileBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(tile, 22, 22);

    // Field lines of a dipole seen from the side: arcs that rise and fall
    // across the tile. Everything from here on stays on the tile.
    QPainterPath clip;
    clip.addRoundedRect(tile, 22, 22);
    p.setClipPath(clip);
    p.setBrush(Qt::NoBrush);
    const double lines[] = {34, 62, 90};
    for (double y : lines) {
        if (size < 32 && y == 62)
            continue; // the sensor covers the middle line at small sizes
        QPainterPath line;
        line.moveTo(0, y + 14);
        line.cubicTo(40, y - 10, 88, y - 10, 128, y + 14);
        p.setPen(QPen(kFieldLine, width(size < 32 ? 7 : 4.5), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(line);
        // An arrow head on each line, along it: the field's direction.
        if (size >= 32) {
            const double at = line.percentAtLength(line.length() * 0.8);
            p.save();
            p.translate(line.pointAtPercent(at));
            p.rotate(-line.angleAtPercent(at));
            QPainterPath head;
            head.moveTo(8, 0);
            head.lineTo(-5, -7);
            head.lineTo(-5, 7);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(kFieldLine);
            p.drawPath(head);
            p.restore();
        }
    }

    // The sensor: a cylinder seen from the side, axis 45 degrees up to the
    // right, its optical window at the upper end and its cable at the lower.
    p.save();
    p.translate(64, 66);
    p.rotate(-45);
    const double half = 36, radius = 16;
    QPainterPath cable;
    cable.moveTo(-half, 0);
    cable.cubicTo(-half - 14, 0, -half - 16, 14, -half - 30, 22);
    p.setPen(QPen(kCable, width(size < 32 ? 8 : 6), Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    const QRectF body(-half, -radius, 2 * half, 2 * radius);
    p.setPen(QPen(kOutline, width(3)));
    p.setBrush(kBody);
    p.drawRoundedRect(body, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kBand);
    const double band = size < 32 ? 9 : 7;
    p.drawRect(QRectF(-half + 1.5, -radius + 1.5, band, 2 * radius - 3));
    p.drawRect(QRectF(half - 1.5 - band - 10, -radius + 1.5, band, 2 * radius - 3));
    // The window: the end cap, glass with a highlight.
    p.setPen(QPen(kOutline, width(3)));
    p.setBrush(kWindow);
    p.drawEllipse(QRectF(half - 12, -radius, 20, 2 * radius));
    if (size >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(half - 3, -radius + 7, 6, 10));
    }
    p.restore();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tylo_gen_icon <output folder> <size>...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tylo_gen_icon: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int a = 2; a < argc; ++a) {
        const int size = std::atoi(argv[a]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "tylo_gen_icon: bad size %s\n", argv[a]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DrawIcon(painter, size);
        painter.end();
        const QString path = folder.filePath(QStringLiteral("tylo-%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "tylo_gen_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
