#include "draw/maps/DrawAzimuthRose.h"

#include "draw/common/PictureFont.h"
#include "draw/common/SingleByteText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kToRadians = M_PI / 180.0;

QColor ToQColor(const DiagramColour& c)
{
    return QColor(c.red, c.green, c.blue);
}

QFont Font(double pixels, bool bold = false)
{
    QFont font(PictureFontFamily());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setKerning(false);
    font.setBold(bold);
    return font;
}

// The point at distance r on a compass bearing (degrees clockwise from the
// top) from centre.
QPointF OnBearing(const QPointF& centre, double r, double bearing)
{
    return centre + QPointF(std::sin(bearing * kToRadians) * r, -std::cos(bearing * kToRadians) * r);
}

// The sector from bearing `from` clockwise to `to`, degrees, of the circle
// of radius r about centre.
QPainterPath Sector(const QPointF& centre, double r, double from, double to)
{
    QPainterPath path(centre);
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // Qt's angles run counter-clockwise from three o'clock.
    path.arcTo(box, 90 - from, -(to - from));
    path.closeSubpath();
    return path;
}

// Text wrapped within width, top-left at (x, y); returns its height.
double TextBlock(QPainter& painter, const QFont& font, double x, double y, double width, const std::string& text,
                 bool draw = true)
{
    const QRectF box(x, y, width, 1e6);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    painter.setFont(font);
    const QRectF used = painter.boundingRect(box, flags, FromSingleByte(text));
    if (draw)
        painter.drawText(box, flags, FromSingleByte(text));
    return used.height();
}

void ArrowHead(QPainter& painter, const QPointF& from, const QPointF& tip, double size, const QColor& colour)
{
    const QPointF d = tip - from;
    const double n = std::hypot(d.x(), d.y());
    if (n <= 0)
        return;
    const QPointF along = d / n, across(-along.y(), along.x());
    const QPointF back = tip - along * size * 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip, back + across * size * 0.5, back - across * size * 0.5}));
    painter.restore();
}

// A compass label: "N", "E", "S", "W" or the bearing with the degree sign.
std::string BearingLabel(int bearing, char degreeSign)
{
    switch (bearing) {
    case 0:
        return "N";
    case 90:
        return "E";
    case 180:
        return "S";
    case 270:
        return "W";
    default:
        return std::to_string(bearing) + degreeSign;
    }
}

} // namespace

void DrawAzimuthRose(QPainter& painter, const QRectF& area, const AzimuthRoseInputs& in)
{
    const AzimuthRoseTexts texts = RoseTexts(in);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, ToQColor(in.look.backColour));
    painter.setClipRect(area);

    const double u = std::min(area.width(), 0.8 * area.height()) / 100; // one hundredth of the picture
    const double margin = 3 * u;
    const double left = area.left() + margin, width = area.width() - 2 * margin;
    const QFont titleFont = Font(4.6 * u, true), textFont = Font(3.2 * u), boldFont = Font(3.2 * u, true);
    const double lineHeight = QFontMetricsF(textFont).height();
    const QColor ink = ToQColor(in.look.ringColour);
    const QColor north = ToQColor(in.look.northColour);
    painter.setPen(ink);

    // The title: where, for what, for which lines.
    double y = area.top() + margin;
    y += TextBlock(painter, titleFont, left, y, width, texts.title);
    y += TextBlock(painter, textFont, left, y, width, texts.conditions);
    y += TextBlock(painter, textFont, left, y, width, texts.lines);
    y += 1.5 * u;

    // The legend under the compass, measured first: the compass takes what
    // is left.
    const double gap = 1.8 * u, barHeight = 3.2 * u, tickLength = 1.0 * u;
    const double usableHeight = TextBlock(painter, boldFont, left, 0, width, texts.usable, false);
    const double scaleHeight = TextBlock(painter, textFont, left, 0, width, texts.scale, false);
    const double thresholdHeight = TextBlock(painter, textFont, left, 0, width, texts.threshold, false);
    const double legendHeight = usableHeight + gap + scaleHeight + 0.6 * u + barHeight + tickLength + lineHeight +
                                thresholdHeight + gap + lineHeight;

    // The compass: ticks every 10 degrees outside the ring, labels every 30.
    const QFontMetricsF metrics(textFont);
    const double majorTick = 1.8 * u, minorTick = 1.0 * u;
    const double labelSpace = majorTick + 0.8 * u + std::max(metrics.horizontalAdvance(QStringLiteral("330\xB0")),
                                                             metrics.height());
    const double radius =
        std::max(u, std::min(width / 2 - labelSpace,
                             (area.bottom() - margin - y - legendHeight - 2 * gap) / 2 - labelSpace));
    const QPointF centre(area.left() + area.width() / 2, y + labelSpace + radius);

    // Each azimuth and its reverse in its colour: runs of one colour as one
    // sector, so that no seam shows between equal neighbours.
    const int n = static_cast<int>(in.rows.size());
    const auto rowAt = [&](int bearing) -> const AzimuthRow& {
        return in.rows[static_cast<std::size_t>(((bearing % n) + n) % n)];
    };
    if (n > 0) {
        const double step = 180.0 / n; // degrees per row
        int start = 0;
        const auto colourAt = [&](int i) { return ToQColor(AzimuthColour(in, rowAt(i))); };
        for (int i = 1; i <= 2 * n; ++i) {
            if (i < 2 * n && colourAt(i) == colourAt(start))
                continue;
            const QColor colour = colourAt(start);
            painter.setPen(QPen(colour, 0.15 * u));
            painter.setBrush(colour);
            painter.drawPath(Sector(centre, radius, (start - 0.5) * step, (i - 0.5) * step));
            start = i;
        }
        // The usable ranges outlined, so that they stand out in grey too.
        const std::vector<AzimuthRange> ranges = UsableRanges(in.rows);
        const bool all = ranges.size() == 1 && ranges.front().first == 0 && ranges.front().last == n - 1;
        if (!all) {
            painter.setPen(QPen(ink, 0.35 * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            for (const AzimuthRange& r : ranges) {
                const int last = r.last >= r.first ? r.last : r.last + n;
                for (int half = 0; half < 2; ++half)
                    painter.drawPath(
                        Sector(centre, radius, (r.first - 0.5 + half * n) * step, (last + 0.5 + half * n) * step));
            }
        }
    }

    // The ring, its ticks and labels.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 0.25 * u));
    painter.drawEllipse(centre, radius, radius);
    painter.setFont(textFont);
    for (int bearing = 0; bearing < 360; bearing += 10) {
        const bool major = bearing % 30 == 0;
        painter.setPen(QPen(ink, (major ? 0.3 : 0.2) * u, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(OnBearing(centre, radius, bearing),
                         OnBearing(centre, radius + (major ? majorTick : minorTick), bearing));
        if (!major)
            continue;
        const QString label = FromSingleByte(BearingLabel(bearing, in.degreeSign));
        const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
        // The label's box just touches the circle beyond the tick.
        const double s = std::fabs(std::sin(bearing * kToRadians)), c = std::fabs(std::cos(bearing * kToRadians));
        const double reach = std::min(s > 1e-9 ? size.width() / 2 / s : 1e9, c > 1e-9 ? size.height() / 2 / c : 1e9);
        const QPointF at = OnBearing(centre, radius + majorTick + 0.6 * u + reach, bearing);
        painter.setPen(ink);
        painter.drawText(QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height()),
                         Qt::AlignCenter, label);
    }

    // Magnetic north.
    const QPointF tip = OnBearing(centre, radius + majorTick, in.declination);
    painter.setPen(QPen(north, 0.5 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(centre, OnBearing(centre, radius + majorTick - 2.4 * u, in.declination));
    ArrowHead(painter, centre, tip, 1.4 * u, north);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(centre, 0.6 * u, 0.6 * u);

    // The legend: the answer in words, the colour scale, magnetic north.
    y = centre.y() + radius + labelSpace + gap;
    painter.setPen(ink);
    y += TextBlock(painter, boldFont, left, y, width, texts.usable) + gap;
    y += TextBlock(painter, textFont, left, y, width, texts.scale) + 0.6 * u;
    const double barWidth = std::min(width, 70 * u);
    const int strips = 140;
    for (int i = 0; i < strips; ++i) {
        const double x0 = left + barWidth * i / strips, x1 = left + barWidth * (i + 1) / strips;
        // A hair wider than the strip, so that no seam shows.
        painter.fillRect(QRectF(x0, y, x1 - x0 + 0.1 * u, barHeight),
                         ToQColor(SignalColour(in, (i + 0.5) / strips)));
    }
    painter.setPen(QPen(ink, 0.2 * u));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(left, y, barWidth, barHeight));
    const double usableSignal = UsableSignal(in.rules.minAngle);
    const double ticksY = y + barHeight;
    const auto scaleTick = [&](double value, const QString& label, Qt::Alignment align) {
        const double x = left + barWidth * value;
        painter.setPen(QPen(ink, 0.3 * u, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, y), QPointF(x, ticksY + tickLength));
        painter.setPen(ink);
        const double w = metrics.horizontalAdvance(label);
        const double x0 = align == Qt::AlignLeft ? x : align == Qt::AlignRight ? x - w : x - w / 2;
        painter.drawText(QRectF(x0, ticksY + tickLength, w, lineHeight), Qt::AlignCenter, label);
    };
    // The ends' labels where the usable signal's leaves room for them.
    const QString threshold = QString::number(usableSignal, 'f', 2);
    const double clear =
        (metrics.horizontalAdvance(threshold) / 2 + 2 * metrics.horizontalAdvance(QStringLiteral("0"))) / barWidth;
    if (usableSignal > clear)
        scaleTick(0, QStringLiteral("0"), Qt::AlignLeft);
    if (usableSignal < 1 - clear)
        scaleTick(1, QStringLiteral("1"), Qt::AlignRight);
    scaleTick(usableSignal, threshold, usableSignal <= 0 ? Qt::AlignLeft : usableSignal >= 1 ? Qt::AlignRight : Qt::AlignHCenter);
    y = ticksY + tickLength + lineHeight;
    y += TextBlock(painter, textFont, left, y, width, texts.threshold) + gap;

    const double arrowLength = 6 * u, rowMiddle = y + lineHeight / 2;
    painter.setPen(QPen(north, 0.5 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, rowMiddle), QPointF(left + arrowLength - 2.4 * u, rowMiddle));
    ArrowHead(painter, QPointF(left, rowMiddle), QPointF(left + arrowLength, rowMiddle), 1.4 * u, north);
    painter.setPen(ink);
    TextBlock(painter, textFont, left + arrowLength + 1.5 * u, y, width - arrowLength - 1.5 * u, texts.north);
    painter.restore();
}

QImage AzimuthRoseImage(const AzimuthRoseInputs& inputs, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    DrawAzimuthRose(painter, QRectF(0, 0, width, height), inputs);
    return image;
}
