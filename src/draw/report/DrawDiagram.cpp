#include "draw/report/DrawDiagram.h"

#include "draw/common/PictureFont.h"
#include "draw/common/SingleByteText.h"

#include "core/report/DiagramGeometry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

// The dialog's font is 8 points at 96 dpi fitted to a mean letter 6 pixels
// wide; in Liberation Sans that is 10 pixels.
constexpr int kScreenFontPixels = 10;

QColor ToQColor(const DiagramColour& c)
{
    return QColor(c.red, c.green, c.blue);
}

QPoint ToQPoint(const DiagramPoint& p)
{
    return QPoint(p.x, p.y);
}

// Lines are drawn as Windows draws them with a solid pen: round ends and
// joins, and width 0 one pixel whatever the scale.
QPen LinePen(const DiagramColour& colour, int width)
{
    return QPen(ToQColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Text in the default colours: black on an opaque white box, its top-left
// corner at (x, y). Returns its width and height.
QSize DrawTextAt(QPainter& painter, int x, int y, const std::string& text)
{
    const QString s = FromSingleByte(text);
    const QFontMetrics metrics = painter.fontMetrics();
    const QPen pen = painter.pen();
    painter.setPen(Qt::black);
    painter.drawText(x, y + metrics.ascent(), s);
    painter.setPen(pen);
    return QSize(metrics.horizontalAdvance(s), metrics.height());
}

QSize TextSize(const QPainter& painter, const std::string& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    return QSize(metrics.horizontalAdvance(FromSingleByte(text)), metrics.height());
}

} // namespace

QFont DiagramFont(bool printer, int dotsPerInchY)
{
    QFont font(PictureFontFamily());
    // A 12-point font is 12/72 of an inch high (Windows' MulDiv rounding).
    font.setPixelSize(printer ? static_cast<int>(std::lround(12.0 * dotsPerInchY / 72.0))
                              : kScreenFontPixels);
    // The same pixels on every screen and in every process: no hinting or
    // colour fringes chosen by the desktop, and no kerning, as Windows' plain
    // text output has none.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    font.setKerning(false);
    return font;
}

void DrawArrowHead(QPainter& painter, const QPoint& start, const QPoint& tip, int size,
                   const QColor& colour)
{
    DiagramPoint corners[3];
    if (!ArrowHeadCorners({start.x(), start.y()}, {tip.x(), tip.y()}, size, corners))
        return;
    const QPoint triangle[3] = {ToQPoint(corners[0]), ToQPoint(corners[1]), ToQPoint(corners[2])};
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle, 3);
    painter.restore();
}

void DrawEmblem(QPainter& painter, int x0, int y0, int x1, const QColor& colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPolygon polygon;
    for (const std::vector<DiagramPoint>& outline : EmblemPolygons(x0, y0, x1)) {
        polygon.resize(static_cast<int>(outline.size()));
        for (std::size_t i = 0; i < outline.size(); ++i)
            polygon.setPoint(static_cast<int>(i), outline[i].x, outline[i].y);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    painter.restore();
}

void DrawDiagram(QPainter& painter, int width, int height, bool printer,
                 const DiagramInputs& in, const SensorPictureFunction& sensorPicture)
{
    painter.save();

    // 1. Pens and font for the target.
    const QPaintDevice* device = painter.device();
    const double pixelsPerMillimetre =
        device && device->widthMM() > 0 ? static_cast<double>(device->width()) / device->widthMM() : 0;
    const DiagramPens pens = PenWidths(printer, pixelsPerMillimetre);
    painter.setFont(DiagramFont(printer, device ? device->logicalDpiY() : 96));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);

    // 2. Background; 3. the ring's place.
    const DiagramRing ring = RingGeometry(width, height, in.look.marginPercent);
    painter.fillRect(QRect(0, 0, ring.width + 1, ring.height + 1), ToQColor(in.look.backColour));
    const QPoint centre(ring.cx, ring.cy);

    // 4. Emblem.
    DrawEmblem(painter, 0, 0, ring.width / 5, ToQColor(in.look.emblemColour));

    // 5. The sensor as the 3-D view last showed it.
    DiagramRect pictureRect;
    if (printer && sensorPicture && SensorPictureRect(ring, in.sensorPictureAspect, pictureRect)) {
        sensorPicture(painter, QRect(pictureRect.left, pictureRect.top,
                                     pictureRect.right - pictureRect.left,
                                     pictureRect.bottom - pictureRect.top));
    }

    // 6. The values shown come with the inputs. 7. The signal plot, outlined
    // with the default one-pixel black pen. The signal follows from the
    // field; without the field there is none to show.
    if (!in.signal.empty() && in.fieldKnown) {
        const double step = 360.0 / static_cast<double>(in.signal.size());
        QPolygon plot(static_cast<int>(in.signal.size()));
        for (std::size_t i = 0; i < in.signal.size(); ++i)
            plot.setPoint(static_cast<int>(i),
                          ToQPoint(PolarPoint(in.signal[i], BearingRadians(i * step), ring)));
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(ToQColor(in.look.signalColour));
        painter.drawPolygon(plot);
    }
    painter.setBrush(Qt::NoBrush);

    // 8. Ring: ticks from the centre and their labels outside the tips.
    const QPen ringPen = LinePen(in.look.ringColour, pens.thin);
    painter.setPen(ringPen);
    for (const RingTick& tick : RingTicks(ring, in.look.tickStep, in.degreeSign)) {
        painter.drawLine(centre, ToQPoint(tick.tip));
        const QSize size = TextSize(painter, tick.label);
        const DiagramPoint at = TickLabelTopLeft(tick.bearing, tick.tip, size.width(), size.height());
        DrawTextAt(painter, at.x, at.y, tick.label);
    }

    // An open plan's line directions: a spoke through the centre for each,
    // under the arrows, which stay legible over them.
    if (!in.planAxes.empty()) {
        painter.setPen(LinePen(in.look.planColour, pens.medium));
        for (int axis : in.planAxes)
            painter.drawLine(ToQPoint(PolarPoint(1.0, BearingRadians(axis), ring)),
                             ToQPoint(PolarPoint(1.0, BearingRadians(axis + 180.0), ring)));
    }

    // 9. Magnetic north.
    if (in.fieldKnown) {
        const QPoint tip = ToQPoint(
            PolarPoint(1.05, BearingRadians(static_cast<double>(in.field.declination)), ring));
        painter.setPen(LinePen(in.look.northColour, pens.medium));
        painter.drawLine(centre, tip);
        DrawArrowHead(painter, centre, tip, static_cast<int>(ring.radius / 20.0),
                      ToQColor(in.look.northColour));
    }

    // 10. The survey line, out and back.
    painter.setPen(LinePen(in.look.surveyColour, pens.heavy));
    for (double bearing : {in.heading, in.heading + 180}) {
        const QPoint tip = ToQPoint(PolarPoint(1.05, BearingRadians(bearing), ring));
        painter.drawLine(centre, tip);
        DrawArrowHead(painter, centre, tip, static_cast<int>(ring.radius / 10.0),
                      ToQColor(in.look.surveyColour));
    }

    // 11. Angle circles, the usable-signal limit heavier, labels stepping
    // clockwise. A circle's box has its right and bottom edges outside, as
    // a QRect's right and bottom are inside: one pixel less each way.
    const QPen heavyRingPen = LinePen(in.look.ringColour, pens.heavy);
    const int labelHeight = painter.fontMetrics().height();
    for (const AngleCircle& c : AngleCircles(ring, in.look.circleAngles, labelHeight, in.degreeSign)) {
        painter.setPen(c.heavy ? heavyRingPen : ringPen);
        painter.drawEllipse(QRect(QPoint(c.bounds.left, c.bounds.top),
                                  QPoint(c.bounds.right - 1, c.bounds.bottom - 1)));
        DrawTextAt(painter, c.labelTopLeft.x, c.labelTopLeft.y, c.label);
    }

    // 12. The text column.
    const DiagramPoint origin = TextColumnOrigin(ring);
    int x = origin.x, y = origin.y;
    const int lineHeight = TextSize(painter, "Tylo").height();
    for (const DiagramTextLine& line : TextColumnLines(in)) {
        DrawTextAt(painter, x, y, line.text);
        y += line.advance * lineHeight;
        if (line.indentAfter)
            x += ring.margin;
    }

    // 13. Survey legend: the red double arrow under its text.
    painter.setPen(LinePen(in.look.surveyColour, pens.heavy));
    const QSize survey = DrawTextAt(painter, x, y, SurveyLegendText(in));
    y += survey.height();
    {
        const int row = static_cast<int>(y + 0.5 * survey.height());
        const QPoint left(x, row), right(x + survey.width(), row);
        painter.drawLine(left, right);
        DrawArrowHead(painter, left, right, survey.width() / 10, ToQColor(in.look.surveyColour));
        DrawArrowHead(painter, right, left, survey.width() / 10, ToQColor(in.look.surveyColour));
    }
    y += survey.height();

    // 14. North legend: the blue arrow a line below its text.
    painter.setPen(LinePen(in.look.northColour, pens.medium));
    const QSize north = DrawTextAt(painter, x, y, NorthLegendText(in));
    {
        const int row = static_cast<int>(y + north.height() + 0.5 * north.height());
        const QPoint left(x, row), right(x + north.width(), row);
        painter.drawLine(left, right);
        DrawArrowHead(painter, left, right, north.width() / 20, ToQColor(in.look.northColour));
    }

    // The plan's legend: a spoke as long as its text, a line below it, as
    // the north legend has its arrow.
    if (!in.planAxes.empty()) {
        y += 2 * north.height();
        painter.setPen(LinePen(in.look.planColour, pens.medium));
        const QSize plan = DrawTextAt(painter, x, y, PlanLegendText(in));
        const int row = static_cast<int>(y + plan.height() + 0.5 * plan.height());
        painter.drawLine(QPoint(x, row), QPoint(x + plan.width(), row));
    }

    // 15. The painter as it was.
    painter.restore();
}

QImage DiagramScreenImage(const DiagramInputs& inputs, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawDiagram(painter, width, height, false, inputs);
    return image;
}
