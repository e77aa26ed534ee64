// DrawDiagram read back from real pictures: the screen form's geometry at
// 436 x 284, portrait targets, the north arrow, the printed form's pens and
// sensor picture.
#include "core/report/DiagramGeometry.h"
#include "draw/report/DrawDiagram.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A site, a field and a line that keep the arrows and labels away from the
// pixels a test reads: north at 200, the line at 100 and 280, no signal plot.
DiagramInputs Quiet()
{
    DiagramInputs in;
    in.longitude = 10.5;
    in.latitude = 48.2;
    in.heading = 100;
    in.field = {200.0f, 64.4f, 48800.0f};
    in.fieldKnown = true;
    in.tilt = 15;
    in.rotation = 35;
    return in;
}

bool Dark(QRgb p)
{
    return qGray(p) < 100;
}

bool IsColour(QRgb p, const QColor& c)
{
    return qRed(p) == c.red() && qGreen(p) == c.green() && qBlue(p) == c.blue();
}

// The leftmost dark pixel at or right of fromX in rows top to bottom - 1.
int LeftmostInk(const QImage& image, int fromX, int top, int bottom)
{
    for (int x = fromX; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (Dark(image.pixel(x, y)))
                return x;
    return -1;
}

// Pixels of the colour in the 5 x 5 square round p.
int CountNear(const QImage& image, DiagramPoint p, const QColor& colour)
{
    int count = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            count += IsColour(image.pixel(p.x + dx, p.y + dy), colour) ? 1 : 0;
    return count;
}

bool ColourNear(const QImage& image, DiagramPoint p, const QColor& colour)
{
    return CountNear(image, p, colour) > 0;
}

} // namespace

TEST(DrawDiagram, TheFontIsArialsMetricTwinAtTheDialogsSize)
{
    const QFont font = DiagramFont(false, 96);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(DiagramFont(true, 600).pixelSize(), 100) << "12 points at 600 dpi";
}

TEST(DrawDiagram, ScreenFormShowsTheRingsGeometry)
{
    const QImage image = DiagramScreenImage(Quiet());
    ASSERT_EQ(image.size(), QSize(436, 284));

    // Column 149, just left of the north tick: each circle's top row is
    // cy - r; the 15-degree circle's pen is two pixels wide, the others' one.
    struct Circle
    {
        int radius;
        bool heavy;
    };
    const Circle circles[] = {{42, false}, {61, true},   {78, false}, {93, false},
                              {105, false}, {114, false}, {121, false}};
    for (const Circle& c : circles) {
        const int top = 142 - c.radius;
        EXPECT_TRUE(Dark(image.pixel(149, top))) << "radius " << c.radius;
        int rows = 0;
        for (int y = top - 2; y <= top + 2; ++y)
            rows += Dark(image.pixel(149, y)) ? 1 : 0;
        EXPECT_EQ(rows, c.heavy ? 2 : 1) << "radius " << c.radius;
        // The circle's box ends one pixel short of its right and bottom edges.
        EXPECT_TRUE(Dark(image.pixel(149, 142 + c.radius - 1))) << "radius " << c.radius;
    }
    EXPECT_FALSE(Dark(image.pixel(149, 142 + 121))) << "nothing below the largest circle";

    // The ticks reach 1.05 R: the west tip is 127 pixels left of the centre.
    EXPECT_TRUE(Dark(image.pixel(24, 142)));
    EXPECT_TRUE(Dark(image.pixel(152, 16)));

    // The text column starts at x = 284 on row 10 and, from "Position:" on,
    // one margin further right, at x = 305.
    const int h = QFontMetrics(DiagramFont(false, 96)).height();
    const int tyloInk = LeftmostInk(image, 281, 10, 10 + h);
    EXPECT_GE(tyloInk, 284);
    EXPECT_LE(tyloInk, 286);
    for (int x = 281; x < 436; ++x)
        for (int y = 0; y < 10; ++y)
            ASSERT_FALSE(Dark(image.pixel(x, y))) << "ink above the text column at " << x << ", " << y;
    const int positionInk = LeftmostInk(image, 281, 10 + 3 * h, 10 + 4 * h);
    EXPECT_GE(positionInk, 305);
    EXPECT_LE(positionInk, 307);

    // The emblem, light grey in the top-left corner, within a fifth of the
    // width from a tenth of that.
    int emblemPixels = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 12; ++y)
            if (image.pixel(x, y) == qRgb(220, 220, 220)) {
                EXPECT_GE(x, 8);
                EXPECT_LE(x, 96);
                ++emblemPixels;
            }
    EXPECT_GT(emblemPixels, 100);
}

TEST(DrawDiagram, SignalPlotFillsTheZonesAndStopsAtTheValue)
{
    DiagramInputs in = Quiet();
    in.signal.assign(360, 0.5); // a circle at half the radius
    for (int i = 80; i <= 100; ++i)
        in.signal[static_cast<std::size_t>(i)] = 0.0; // no signal eastwards
    const QImage image = DiagramScreenImage(in);
    const QColor green(0, 255, 0);
    EXPECT_TRUE(IsColour(image.pixel(152 - 40, 142 + 20), green)) << "inside, to the south-west";
    EXPECT_FALSE(IsColour(image.pixel(152 - 70, 142 + 20), green)) << "beyond the value";
    EXPECT_FALSE(IsColour(image.pixel(152 + 40, 142 + 3), green)) << "no signal to the east";

    // Without the field there is no signal to show either.
    in.fieldKnown = false;
    EXPECT_FALSE(IsColour(DiagramScreenImage(in).pixel(152 - 40, 142 + 20), green));
}

TEST(DrawDiagram, NorthArrowPointsAlongTheDeclination)
{
    DiagramInputs in = Quiet();
    in.field.declination = -20;
    const QImage image = DiagramScreenImage(in);
    const DiagramRing ring = RingGeometry(436, 284, 5.0);
    const QColor blue(0, 0, 255);
    for (double f : {0.3, 0.6, 0.9}) {
        EXPECT_TRUE(ColourNear(image, PolarPoint(f, BearingRadians(340), ring), blue)) << f;
        EXPECT_FALSE(ColourNear(image, PolarPoint(f, BearingRadians(20), ring), blue)) << f;
    }
    // The arrow head (R / 20 = 6: 12 long, 6 wide) fills the last pixels
    // before the tip at 1.05 R; the shaft is one pixel.
    EXPECT_GE(CountNear(image, PolarPoint(0.98, BearingRadians(340), ring), blue), 8);
    EXPECT_LE(CountNear(image, PolarPoint(0.6, BearingRadians(340), ring), blue), 5);

    in.fieldKnown = false;
    const QImage unknown = DiagramScreenImage(in);
    EXPECT_FALSE(ColourNear(unknown, PolarPoint(0.6, BearingRadians(340), ring), blue))
        << "no field, no north arrow";
}

TEST(DrawDiagram, PortraitTargetDrawsIntoATenBySevenBand)
{
    QImage image(600, 1000, QImage::Format_RGB32);
    const QRgb untouched = qRgb(255, 0, 255);
    image.fill(untouched);
    {
        QPainter painter(&image);
        DrawDiagram(painter, 600, 1000, false, Quiet());
    }
    for (int x = 0; x < 600; ++x) {
        ASSERT_NE(image.pixel(x, 420), untouched) << "the band's last row, " << x;
        ASSERT_EQ(image.pixel(x, 421), untouched) << "below the band, " << x;
    }
    EXPECT_TRUE(Dark(image.pixel(225, 210))) << "the ring's centre: (421 / 2 + 30 / 2, 421 / 2)";
}

TEST(DrawDiagram, PrintedFormHasMillimetrePensAndTheSensorPicture)
{
    // An A4 page's printable area at 300 dpi: 11.8 pixels per millimetre.
    QImage page(2244, 3271, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    QRect pictureAt;
    const SensorPictureFunction picture = [&](QPainter& painter, const QRect& rect) {
        pictureAt = rect;
        painter.fillRect(rect, Qt::magenta);
        return rect.height();
    };
    DiagramInputs in = Quiet();
    in.sensorPictureAspect = 436.0f / 284.0f;
    {
        QPainter painter(&page);
        DrawDiagram(painter, page.width(), page.height(), true, in, picture);
    }
    const int band = static_cast<int>(2244 * 0.7); // 1570
    EXPECT_EQ(pictureAt, QRect(QPoint(1496, band - 488), QPoint(2243, band - 1)));
    EXPECT_EQ(page.pixel(2200, band - 10), qRgb(255, 0, 255));

    // The 15-degree circle: a 0.5 mm pen, 5 pixels, on its top row.
    const DiagramRing ring = RingGeometry(page.width(), page.height(), 5.0);
    const int top = ring.cy - AngleCircles(ring, in.look.circleAngles, 1, 'o')[1].radius;
    int thick = 0;
    for (int y = top - 10; y <= top + 10; ++y)
        thick += Dark(page.pixel(ring.cx - 20, y)) ? 1 : 0;
    EXPECT_GE(thick, 5);
    EXPECT_LE(thick, 6);

    // The screen form never shows the sensor.
    pictureAt = QRect();
    QImage screen(436, 284, QImage::Format_RGB32);
    {
        QPainter painter(&screen);
        DrawDiagram(painter, 436, 284, false, in, picture);
    }
    EXPECT_TRUE(pictureAt.isNull());
}

TEST(DrawDiagram, APlansHeadingsAreSpokesThroughTheCentreWithTheirLegend)
{
    DiagramInputs in = Quiet();
    in.planAxes = {30, 60};
    const QImage image = DiagramScreenImage(in);
    const QImage none = DiagramScreenImage(Quiet());
    const DiagramRing ring = RingGeometry(436, 284, 5.0);
    const DiagramColour c = in.look.planColour;
    const QColor plan(c.red, c.green, c.blue);
    for (double bearing : {30.0, 210.0, 60.0, 240.0})
        for (double f : {0.4, 0.8}) {
            EXPECT_TRUE(ColourNear(image, PolarPoint(f, BearingRadians(bearing), ring), plan)) << bearing;
            EXPECT_FALSE(ColourNear(none, PolarPoint(f, BearingRadians(bearing), ring), plan)) << bearing;
        }
    EXPECT_FALSE(ColourNear(image, PolarPoint(0.6, BearingRadians(150), ring), plan)) << "no spoke of its own";
    // The survey line stays red over the spokes where they cross it.
    EXPECT_TRUE(ColourNear(image, PolarPoint(0.6, BearingRadians(100), ring), QColor(255, 0, 0)));

    // The legend's text and line in the spokes' colour, in the text column.
    EXPECT_EQ(PlanLegendText(in), "Plan lines: 2 headings");
    int legend = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = static_cast<int>(TextColumnOrigin(ring).x); x < image.width(); ++x)
            legend += IsColour(image.pixel(x, y), plan) ? 1 : 0;
    EXPECT_GT(legend, 50);
}
