// The active-zone diagram's geometry and texts, without painting: the
// window's 436 x 284 form pixel by pixel, portrait targets, the texts of the
// column, the printed sensor picture's corner and the emblem's table.
#include "TestFiles.h"
#include "core/report/DiagramGeometry.h"
#include "core/res/EmblemOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

void PrintTo(const DiagramPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

const std::string kDeg(1, static_cast<char>(176));

double Radians(double degrees)
{
    return degrees * M_PI / 180;
}

std::vector<std::string> Texts(const DiagramInputs& in)
{
    std::vector<std::string> texts;
    for (const DiagramTextLine& line : TextColumnLines(in))
        texts.push_back(line.text);
    return texts;
}

} // namespace

TEST(DiagramGeometry, RingTakesItsPlaceFromTheTarget)
{
    struct Case
    {
        int width, height;
        int usedHeight, margin, cx, cy, radius;
    };
    const Case cases[] = {
        {436, 284, 284, 21, 152, 142, 121},      // the window's picture
        {300, 600, 210, 15, 112, 105, 90},       // portrait: a band 0.7 wide
        {4488, 6543, 3141, 224, 1683, 1571, 1347}, // an A4 page's printable area
        {6543, 4488, 4488, 327, 2407, 2244, 1917}, // the same page landscape: the height rules
    };
    for (const Case& c : cases) {
        const DiagramRing ring = RingGeometry(c.width, c.height, 5.0);
        EXPECT_EQ(ring.height, c.usedHeight) << c.width << " x " << c.height;
        EXPECT_EQ(ring.margin, c.margin) << c.width << " x " << c.height;
        EXPECT_EQ(ring.cx, c.cx) << c.width << " x " << c.height;
        EXPECT_EQ(ring.cy, c.cy) << c.width << " x " << c.height;
        EXPECT_EQ(ring.radius, c.radius) << c.width << " x " << c.height;
    }
}

TEST(DiagramGeometry, PolarPointsRunClockwiseFromTheTopAndCutTowardZero)
{
    const DiagramRing ring = RingGeometry(436, 284, 5.0);
    EXPECT_EQ(PolarPoint(1, 0, ring), (DiagramPoint{152, 21}));
    EXPECT_EQ(PolarPoint(1, Radians(90), ring), (DiagramPoint{273, 142}));
    EXPECT_EQ(PolarPoint(-0.5, Radians(180), ring), (DiagramPoint{152, 202})) << "|f| counts";
    // 152 - 127.05 = 24.95: cut, not rounded; the tick tips sit 127 out.
    EXPECT_EQ(PolarPoint(1.05, Radians(270), ring), (DiagramPoint{24, 142}));
    EXPECT_EQ(PolarPoint(1.05, Radians(90), ring), (DiagramPoint{279, 142}));
    // A value or bearing that is no number draws at the centre, not anywhere.
    EXPECT_EQ(PolarPoint(NAN, 0, ring), (DiagramPoint{152, 142}));
    EXPECT_EQ(PolarPoint(1, INFINITY, ring), (DiagramPoint{152, 142}));
}

TEST(DiagramGeometry, AngleCirclesAtTheirSignalWithTheLimitHeavier)
{
    const DiagramRing ring = RingGeometry(436, 284, 5.0);
    const std::vector<AngleCircle> circles =
        AngleCircles(ring, {10, 15, 20, 25, 30, 35, 45}, 11, static_cast<char>(176));
    const int radii[] = {42, 61, 78, 93, 105, 114, 121};
    ASSERT_EQ(circles.size(), 7u);
    for (std::size_t k = 0; k < circles.size(); ++k) {
        const AngleCircle& c = circles[k];
        EXPECT_EQ(c.radius, radii[k]) << c.angle;
        EXPECT_EQ(c.bounds.left, 152 - c.radius);
        EXPECT_EQ(c.bounds.right, 152 + c.radius);
        EXPECT_EQ(c.bounds.top, 142 - c.radius);
        EXPECT_EQ(c.bounds.bottom, 142 + c.radius);
        EXPECT_EQ(c.heavy, k == 1) << c.angle;
    }
    EXPECT_EQ(circles[1].label, "15" + kDeg);
    EXPECT_EQ(circles[6].radius, ring.radius) << "45 degrees: the full signal";

    // The labels start on top of the first circle and step clockwise, each
    // by about its own height along its circle: they fan out to the east
    // rather than stack on the north line.
    EXPECT_EQ(circles[0].labelTopLeft, (DiagramPoint{152, 100}));
    double previous = 0;
    for (std::size_t k = 1; k < circles.size(); ++k) {
        const DiagramPoint p = circles[k].labelTopLeft;
        const double bearing = std::atan2(p.x - ring.cx, ring.cy - p.y);
        EXPECT_NEAR(bearing - previous, 11.0 / radii[k - 1], 0.02) << circles[k].angle;
        previous = bearing;
    }
    EXPECT_GT(previous, Radians(45));
}

TEST(DiagramGeometry, TicksEveryStepWithCompassLettersAndLabelsOutsideTheTips)
{
    const DiagramRing ring = RingGeometry(436, 284, 5.0);
    const std::vector<RingTick> ticks = RingTicks(ring, 15.0, static_cast<char>(176));
    ASSERT_EQ(ticks.size(), 24u);
    EXPECT_EQ(ticks[0].label, "N");
    EXPECT_EQ(ticks[1].label, "15" + kDeg);
    EXPECT_EQ(ticks[6].label, "E");
    EXPECT_EQ(ticks[12].label, "S");
    EXPECT_EQ(ticks[18].label, "W");
    EXPECT_EQ(ticks[23].label, "345" + kDeg);
    EXPECT_EQ(ticks[18].tip, (DiagramPoint{24, 142}));
    EXPECT_TRUE(RingTicks(ring, 0, 'o').empty()) << "no step, no ticks (and no endless loop)";

    struct Case
    {
        double bearing;
        int left, top;
    };
    // A label 20 x 10 at the tip (100, 50).
    const Case cases[] = {{0, 90, 40},   {30, 100, 40}, {90, 100, 45}, {120, 100, 50},
                          {180, 90, 50}, {200, 80, 50}, {270, 80, 45}, {300, 80, 40}};
    for (const Case& c : cases)
        EXPECT_EQ(TickLabelTopLeft(c.bearing, {100, 50}, 20, 10), (DiagramPoint{c.left, c.top}))
            << c.bearing;
}

TEST(DiagramGeometry, ArrowHeadIsTwiceItsSizeLongAndItsSizeWide)
{
    DiagramPoint corners[3];
    ASSERT_TRUE(ArrowHeadCorners({0, 0}, {100, 0}, 10, corners));
    EXPECT_EQ(corners[0], (DiagramPoint{100, 0}));
    EXPECT_EQ(corners[1], (DiagramPoint{80, -5}));
    EXPECT_EQ(corners[2], (DiagramPoint{80, 5}));
    ASSERT_TRUE(ArrowHeadCorners({10, 10}, {10, 70}, 6, corners));
    EXPECT_EQ(corners[1], (DiagramPoint{13, 58}));
    EXPECT_EQ(corners[2], (DiagramPoint{7, 58}));
    EXPECT_FALSE(ArrowHeadCorners({5, 5}, {5, 5}, 6, corners)) << "no line, no direction";
}

TEST(DiagramGeometry, PensAreMillimetresOnPaperAndPixelsOnScreen)
{
    const DiagramPens screen = PenWidths(false, 3.78);
    EXPECT_EQ(screen.thin, 0);
    EXPECT_EQ(screen.medium, 1);
    EXPECT_EQ(screen.heavy, 2);
    const DiagramPens paper = PenWidths(true, 600 / 25.4);
    EXPECT_EQ(paper.thin, 2);
    EXPECT_EQ(paper.medium, 4);
    EXPECT_EQ(paper.heavy, 11);
}

TEST(DiagramGeometry, TextColumnStartsRightOfTheRing)
{
    const DiagramPoint origin = TextColumnOrigin(RingGeometry(436, 284, 5.0));
    EXPECT_EQ(origin.x, 284);
    EXPECT_EQ(origin.y, 10);

    DiagramInputs in;
    const std::vector<DiagramTextLine> lines = TextColumnLines(in);
    int down = 0;
    for (std::size_t i = 0; i < lines.size() && lines[i].text != "Position:"; ++i) {
        down += lines[i].advance;
        EXPECT_EQ(lines[i].indentAfter, lines[i].text == "from Geographical North");
    }
    EXPECT_EQ(down, 3) << "\"Position:\" is three lines down, indented by the margin (x = 305)";
}

TEST(DiagramGeometry, TextColumnTexts)
{
    DiagramInputs in;
    in.longitude = 12.3456;
    in.latitude = -48.5;
    in.field = {3.14159f, 64.5f, 48123.6f};
    in.fieldKnown = true;
    in.tilt = 15;
    in.rotation = -35;
    const std::vector<std::string> generic = {"Tylo",
                                              "from Geographical North",
                                              "Position:",
                                              "Longitude: 12.35" + kDeg + "E",
                                              "Latitude:    48.50" + kDeg + "S",
                                              "Earth's field:",
                                              "Declination: 3.14" + kDeg,
                                              "Inclination: 64.50" + kDeg,
                                              "Total field: 48124nT",
                                              "Sensor orientation:",
                                              "Tilt angle: 15.00" + kDeg,
                                              "Rotation: -35.00" + kDeg};
    EXPECT_EQ(Texts(in), generic);

    // An Orlan has no tilt: its rotation moves up a line.
    in.sensorType = kOrlanSensor;
    const std::vector<std::string> orlan = Texts(in);
    ASSERT_EQ(orlan.size(), generic.size() - 1);
    EXPECT_EQ(orlan[9], "Orlan orientation:");
    EXPECT_EQ(orlan[10], "Rotation: -35.00" + kDeg);

    // Zero is neither east nor north.
    in.longitude = 0;
    in.latitude = 0;
    EXPECT_EQ(Texts(in)[3], "Longitude: 0.00" + kDeg + "W");
    EXPECT_EQ(Texts(in)[4], "Latitude:    0.00" + kDeg + "S");
    in.longitude = -0.004;
    EXPECT_EQ(Texts(in)[3], "Longitude: 0.00" + kDeg + "W");

    in.heading = 30;
    EXPECT_EQ(SurveyLegendText(in), "Survey direction: 30.00" + kDeg);
    EXPECT_EQ(NorthLegendText(in), "Magnetic North: 3.14" + kDeg);
}

TEST(DiagramGeometry, WithoutTheFieldItsValuesAreUnknownNotZero)
{
    DiagramInputs in;
    in.fieldKnown = false;
    const std::vector<std::string> texts = Texts(in);
    EXPECT_EQ(texts[6], "Declination: unknown");
    EXPECT_EQ(texts[7], "Inclination: unknown");
    EXPECT_EQ(texts[8], "Total field: unknown");
    EXPECT_EQ(NorthLegendText(in), "Magnetic North: unknown");
}

TEST(DiagramGeometry, SensorPictureSitsInTheBottomRightCorner)
{
    const DiagramRing ring = RingGeometry(4488, 6543, 5.0);
    DiagramRect rect;
    ASSERT_TRUE(SensorPictureRect(ring, 436.0f / 284.0f, rect));
    EXPECT_EQ(rect.left, 2992);
    EXPECT_EQ(rect.right, 4488);
    EXPECT_EQ(rect.bottom, 3141) << "the bottom of the diagram's band, not of the page";
    EXPECT_EQ(rect.top, 2166); // 3141 - 1496 / 1.5352, cut
    EXPECT_FALSE(SensorPictureRect(ring, 0.0f, rect));
    EXPECT_FALSE(SensorPictureRect(ring, NAN, rect));
}

TEST(Emblem, TableHoldsClosedPolygonsWithinItsBounds)
{
    ASSERT_GT(kEmblemOutlineSize, 0);
    EXPECT_EQ(kEmblemOutline[kEmblemOutlineSize - 1].x, kEmblemEnd) << "the last polygon is closed";
    int points = 0, polygons = 0;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < kEmblemOutlineSize; ++i) {
        const EmblemPoint& p = kEmblemOutline[i];
        if (p.x == kEmblemEnd) {
            EXPECT_EQ(p.y, kEmblemEnd);
            EXPECT_GE(points, 3) << "polygon " << polygons;
            EXPECT_LE(points, kEmblemPolygonLimit) << "polygon " << polygons;
            points = 0;
            ++polygons;
            continue;
        }
        ++points;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_GT(polygons, 5);
    EXPECT_GE(minX, 0);
    EXPECT_LE(maxX, 1000);
    EXPECT_GT(maxX, 990) << "the artwork spans the table";
    EXPECT_LE(maxY, 0);
    EXPECT_GE(minY, -440);
    EXPECT_LT(minY, -400) << "down to about -430";
}

TEST(Emblem, ThousandUnitsSpanAFifthOfTheDiagramFromATenthOfIt)
{
    // On the window's picture: x1 = 436 / 5 = 87, so 87 pixels from x = 8.7.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    for (const auto& polygon : EmblemPolygons(0, 0, 87))
        for (const DiagramPoint& p : polygon) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    EXPECT_EQ(minX, 8);
    EXPECT_EQ(maxX, 95); // 1000 * 0.087 + 8.7
    EXPECT_GE(minY, 0);
    EXPECT_LE(maxY, 38);
}

// The build draws the table it compiles in; the generator draws the same
// bytes on every run, so every build of a release holds the same emblem.
TEST(Emblem, GeneratorWritesTheTableTheBuildCompiled)
{
    char dir[] = "/tmp/tylo-emblem-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/EmblemOutline.cpp";
    const std::string command = std::string(TYLO_BIN_DIR "/tylo_gen_emblem ") + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string built = ReadText(TYLO_EMBLEM_OUTLINE);
    EXPECT_FALSE(built.empty());
    EXPECT_TRUE(ReadText(out) == built) << TYLO_EMBLEM_OUTLINE << " is not what tools/gen_emblem writes now";
    unlink(out.c_str());
    rmdir(dir);
}
