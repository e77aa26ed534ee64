#include "draw/report/DrawAzimuthRose.h"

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

// The colour scale's bar and ticks, in hundredths of the picture.
constexpr double kBarHeight = 3.2;
constexpr double kScaleTick = 1.0;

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

constexpr int kWrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The height of text wrapped within width.
double TextHeight(const QFont& font, double width, const std::string& text)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), kWrapped, FromSingleByte(text)).height();
}

// Text wrapped within width, top-left at (x, y); returns its height.
double TextBlock(QPainter& painter, const QFont& font, double x, double y, double width, const std::string& text)
{
    painter.setFont(font);
    painter.drawText(QRectF(x, y, width, 1e6), kWrapped, FromSingleByte(text));
    return TextHeight(font, width, text);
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

// Where everything goes in an area: sizes follow u, a hundredth of the
// area's width (or of 0.8 its height, when that is smaller).
struct Layout
{
    double u = 0, margin = 0, left = 0, width = 0;
    QFont titleFont, textFont, boldFont;
    double lineHeight = 0, gap = 0;
    double titleTop = 0;
    double majorTick = 0, minorTick = 0, labelSpace = 0; // outside the ring
    QPointF centre;
    double radius = 0;
    double legendTop = 0;
};

Layout LayOut(const QRectF& area, const AzimuthRoseTexts& texts)
{
    Layout l;
    const double u = l.u = std::min(area.width(), 0.8 * area.height()) / 100;
    l.margin = 3 * u;
    l.left = area.left() + l.margin;
    l.width = area.width() - 2 * l.margin;
    l.titleFont = Font(4.6 * u, true);
    l.textFont = Font(3.2 * u);
    l.boldFont = Font(3.2 * u, true);
    const QFontMetricsF metrics(l.textFont);
    l.lineHeight = metrics.height();
    l.gap = 1.8 * u;
    l.titleTop = area.top() + l.margin;
    const double titleHeight = TextHeight(l.titleFont, l.width, texts.title) +
                               TextHeight(l.textFont, l.width, texts.conditions) +
                               TextHeight(l.textFont, l.width, texts.lines) + 1.5 * u;
    // The legend under the compass is measured first: the compass takes what
    // is left.
    const double legendHeight = TextHeight(l.boldFont, l.width, texts.usable) + l.gap +
                                TextHeight(l.textFont, l.width, texts.scale) + 0.6 * u + kBarHeight * u +
                                kScaleTick * u + l.lineHeight + TextHeight(l.textFont, l.width, texts.threshold) +
                                l.gap + l.lineHeight;
    // Ticks every 10 degrees outside the ring, labels every 30.
    l.majorTick = 1.8 * u;
    l.minorTick = 1.0 * u;
    l.labelSpace =
        l.majorTick + 0.8 * u + std::max(metrics.horizontalAdvance(QStringLiteral("330\xB0")), metrics.height());
    const double top = l.titleTop + titleHeight;
    l.radius = std::max(u, std::min(l.width / 2 - l.labelSpace,
                                    (area.bottom() - l.margin - top - legendHeight - 2 * l.gap) / 2 - l.labelSpace));
    l.centre = QPointF(area.left() + area.width() / 2, top + l.labelSpace + l.radius);
    l.legendTop = l.centre.y() + l.radius + l.labelSpace + l.gap;
    return l;
}

} // namespace

AzimuthRoseCompass RoseCompassIn(const QRectF& area, const AzimuthRoseInputs& inputs)
{
    const Layout l = LayOut(area, RoseTexts(inputs));
    return {l.centre, l.radius};
}

void DrawAzimuthRose(QPainter& painter, const QRectF& area, const AzimuthRoseInputs& in)
{
    const AzimuthRoseTexts texts = RoseTexts(in);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, ToQColor(in.look.backColour));
    painter.setClipRect(area);

    const Layout l = LayOut(area, texts);
    const double u = l.u, left = l.left, width = l.width, radius = l.radius, gap = l.gap;
    const QPointF centre = l.centre;
    const QFontMetricsF metrics(l.textFont);
    const QColor ink = ToQColor(in.look.ringColour);
    const QColor north = ToQColor(in.look.northColour);
    painter.setPen(ink);

    // The title: where, for what, for which lines.
    double y = l.titleTop;
    y += TextBlock(painter, l.titleFont, left, y, width, texts.title);
    y += TextBlock(painter, l.textFont, left, y, width, texts.conditions);
    TextBlock(painter, l.textFont, left, y, width, texts.lines);

    // Each azimuth and its reverse in its colour: runs of one colour as one
    // sector, so that no seam shows between equal neighbours.
    const int n = static_cast<int>(in.rows.size());
    const auto rowAt = [&](int bearing) -> const AzimuthRow& {
        return in.rows[static_cast<std::size_t>(((bearing % n) + n) % n)];
    };
    if (n > 0) {
        const double step = 180.0 / n; // degrees per row
        const auto colourAt = [&](int i) { return ToQColor(AzimuthColour(in, rowAt(i))); };
        // Runs begin where the colour changes, so that none is cut at north.
        int first = 0;
        while (first < n && colourAt(first) == colourAt(first - 1))
            ++first;
        if (first == n)
            first = 0; // one colour all round
        int start = first;
        for (int i = first + 1; i <= first + 2 * n; ++i) {
            if (i < first + 2 * n && colourAt(i) == colourAt(start))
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
    painter.setFont(l.textFont);
    for (int bearing = 0; bearing < 360; bearing += 10) {
        const bool major = bearing % 30 == 0;
        painter.setPen(QPen(ink, (major ? 0.3 : 0.2) * u, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(OnBearing(centre, radius, bearing),
                         OnBearing(centre, radius + (major ? l.majorTick : l.minorTick), bearing));
        if (!major)
            continue;
        const QString label = FromSingleByte(BearingLabel(bearing, in.degreeSign));
        const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
        // The label's box just touches the circle beyond the tick.
        const double s = std::fabs(std::sin(bearing * kToRadians)), c = std::fabs(std::cos(bearing * kToRadians));
        const double reach = std::min(s > 1e-9 ? size.width() / 2 / s : 1e9, c > 1e-9 ? size.height() / 2 / c : 1e9);
        const QPointF at = OnBearing(centre, radius + l.majorTick + 0.6 * u + reach, bearing);
        painter.setPen(ink);
        painter.drawText(QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height()),
                         Qt::AlignCenter, label);
    }

    // Magnetic north.
    const QPointF tip = OnBearing(centre, radius + l.majorTick, in.declination);
    painter.setPen(QPen(north, 0.5 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(centre, OnBearing(centre, radius + l.majorTick - 2.4 * u, in.declination));
    ArrowHead(painter, centre, tip, 1.4 * u, north);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(centre, 0.6 * u, 0.6 * u);

    // The legend: the answer in words, the colour scale, magnetic north.
    y = l.legendTop;
    painter.setPen(ink);
    y += TextBlock(painter, l.boldFont, left, y, width, texts.usable) + gap;
    y += TextBlock(painter, l.textFont, left, y, width, texts.scale) + 0.6 * u;
    const double barHeight = kBarHeight * u, tickLength = kScaleTick * u, lineHeight = l.lineHeight;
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
    y += TextBlock(painter, l.textFont, left, y, width, texts.threshold) + gap;

    const double arrowLength = 6 * u, rowMiddle = y + lineHeight / 2;
    painter.setPen(QPen(north, 0.5 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, rowMiddle), QPointF(left + arrowLength - 2.4 * u, rowMiddle));
    ArrowHead(painter, QPointF(left, rowMiddle), QPointF(left + arrowLength, rowMiddle), 1.4 * u, north);
    painter.setPen(ink);
    TextBlock(painter, l.textFont, left + arrowLength + 1.5 * u, y, width - arrowLength - 1.5 * u, texts.north);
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
