/*
 * Works out the diagram's pixel positions and texts, painting nothing. RingGeometry comes first:
 * its ring feeds the ticks, angle circles, text column and sensor picture, while the rest are free
 * functions of their arguments. PolarPoint is the shared path from a relative radius and bearing
 * to a point, and every pixel passes through Truncate, so huge or non-finite values still give an
 * int.
 */
#include "core/report/DiagramGeometry.h"

#include "core/common/NumberText.h"
#include "core/res/EmblemOutline.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Toward zero, as a C cast does, but defined for every double: a value
// beyond int (or not a number, from a non-finite input) cannot become a
// pixel, and the picture must still be drawn.
int Truncate(double value)
{
    // NaN fails both comparisons, lands here, and being neither above nor below zero maps to 0.
    if (!(value > INT_MIN && value < INT_MAX))
        return value > 0 ? INT_MAX : (value < 0 ? INT_MIN : 0);
    return static_cast<int>(value);
}

std::string DegreesText(double value, char degreeSign)
{
    return FormatC("%.0lf%c", value, degreeSign);
}

} // namespace

DiagramRing RingGeometry(int width, int height, double marginPercent)
{
    DiagramRing ring;
    ring.width = width;
    ring.height = width < height ? Truncate(width * 0.7) : height;
    // At 436 x 284 with 5%: margin Truncate(21.8) = 21, cy = 285 / 2 = 142, cx = 142 + 21 / 2 =
    // 152, radius = (285 - 42) / 2 = 121.
    ring.margin = Truncate(marginPercent * width / 100);
    ring.cy = (ring.height + 1) / 2;
    ring.cx = (ring.height + 1) / 2 + ring.margin / 2;
    ring.radius = std::abs((ring.height + 1 - 2 * ring.margin) / 2);
    return ring;
}

DiagramPoint PolarPoint(double f, double bearing, int cx, int cy, int radius)
{
    const double r = std::fabs(f) * radius;
    // Clockwise from the top in screen coordinates, where y grows downward: bearing 0 with f = 1
    // gives (cx, cy - R), that is (152, 21) at the header's size.
    const double x = cx + std::sin(bearing) * r, y = cy - std::cos(bearing) * r;
    // A value or bearing that is no number (an unset input) has no place on
    // the ring; the centre is the one point that says nothing.
    if (!std::isfinite(x) || !std::isfinite(y))
        return {cx, cy};
    return {Truncate(x), Truncate(y)};
}

double BearingRadians(double degrees)
{
    return degrees / kDegreesPerRadian;
}

DiagramPens PenWidths(bool printer, double pixelsPerMillimetre)
{
    // Screen pens keep the defaults 0, 1 and 2; a printer at 12 pixels per mm gets Truncate(1.2) =
    // 1, Truncate(2.4) = 2 and 6.
    if (!printer)
        return {};
    return {Truncate(pixelsPerMillimetre * 0.1), Truncate(pixelsPerMillimetre * 0.2),
            Truncate(pixelsPerMillimetre * 0.5)};
}

bool ArrowHeadCorners(DiagramPoint start, DiagramPoint tip, int size, DiagramPoint corners[3])
{
    // Differences in long long keep the squared terms from overflowing int when the points lie far
    // apart.
    const long long dx = static_cast<long long>(start.x) - tip.x;
    const long long dy = static_cast<long long>(start.y) - tip.y;
    const double length = std::sqrt(static_cast<double>(dy * dy + dx * dx));
    if (length == 0)
        return false;
    const double ux = (tip.x - static_cast<double>(start.x)) / length;
    const double uy = (tip.y - static_cast<double>(start.y)) / length;
    // The base centre lies 2 size back from the tip along the unit vector, and halfX, halfY is
    // half a size across, perpendicular to it. Start (0, 0), tip (10, 0), size 2: base (6, 0),
    // corners (10, 0), (6, -1), (6, 1).
    const double baseX = start.x + (length - 2.0 * size) * ux;
    const double baseY = start.y + (length - 2.0 * size) * uy;
    const double halfX = 0.5 * size * uy, halfY = -0.5 * size * ux;
    corners[0] = tip;
    corners[1] = {Truncate(baseX + halfX), Truncate(baseY + halfY)};
    corners[2] = {Truncate(baseX - halfX), Truncate(baseY - halfY)};
    return true;
}

std::vector<RingTick> RingTicks(const DiagramRing& ring, double tickStep, char degreeSign)
{
    std::vector<RingTick> ticks;
    // A zero or negative step would never reach 360 and loop without end; a NaN step also fails
    // this test and gives no ticks.
    if (!(tickStep > 0))
        return ticks;
    for (int k = 0;; ++k) {
        // Each bearing is k times the step rather than a running sum, so multiples such as 90 stay
        // exact for the letters below; a step of 15 gives 24 ticks, 0 to 345.
        const double t = k * tickStep;
        if (!(t < 360))
            break;
        RingTick tick;
        tick.bearing = t;
        tick.tip = PolarPoint(1.05, BearingRadians(t), ring);
        if (t == 0)
            tick.label = "N";
        else if (t == 90)
            tick.label = "E";
        else if (t == 180)
            tick.label = "S";
        else if (t == 270)
            tick.label = "W";
        else
            tick.label = DegreesText(t, degreeSign);
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

DiagramPoint TickLabelTopLeft(double t, DiagramPoint tip, int width, int height)
{
    const int x = tip.x, y = tip.y;
    // Exact cardinal bearings centre the label on that side; bearings between them put it in the
    // quadrant's outer corner, so at 45 its bottom-left corner sits on the tip.
    if (t == 0)
        return {x - width / 2, y - height};
    if (t < 90)
        return {x, y - height};
    if (t == 90)
        return {x, y - height / 2};
    if (t < 180)
        return {x, y};
    if (t == 180)
        return {x - width / 2, y};
    if (t < 270)
        return {x - width, y};
    if (t == 270)
        return {x - width, y - height / 2};
    return {x - width, y - height};
}

std::vector<AngleCircle> AngleCircles(const DiagramRing& ring, const std::vector<double>& angles,
                                      int labelHeight, char degreeSign)
{
    std::vector<AngleCircle> circles;
    double labelBearing = 0; // degrees
    for (std::size_t k = 0; k < angles.size(); ++k) {
        AngleCircle c;
        c.angle = angles[k];
        const double v = BearingRadians(c.angle);
        const double f = 2 * std::sin(v) * std::cos(v);
        const DiagramPoint top = PolarPoint(f, 0, ring);
        // The radius is measured from the truncated top point so the circle passes through it: at
        // 15 degrees f = 0.5, top.y = Truncate(142 - 60.5) = 81, radius 61.
        c.radius = ring.cy - top.y;
        c.bounds = {ring.cx - c.radius, top.y, ring.cx + c.radius, 2 * ring.cy - top.y};
        c.heavy = k == 1;
        c.label = DegreesText(c.angle, degreeSign);
        // The label takes the bearing accumulated before this circle, so the first sits at north
        // and each later one further clockwise.
        c.labelTopLeft = PolarPoint(f, BearingRadians(labelBearing), ring);
        // The step is the label's height seen from the centre at this
        // radius, in degrees: a fraction, not a whole number of them.
        if (c.radius > 0)
            labelBearing += static_cast<double>(labelHeight) / c.radius * kDegreesPerRadian;
        circles.push_back(std::move(c));
    }
    return circles;
}

DiagramPoint TextColumnOrigin(const DiagramRing& ring)
{
    return {2 * (ring.radius + ring.margin), ring.margin / 2};
}

std::vector<DiagramTextLine> TextColumnLines(const DiagramInputs& in)
{
    const char deg = in.degreeSign;
    std::vector<DiagramTextLine> lines;
    const auto add = [&](std::string text, int advance, bool indentAfter = false) {
        lines.push_back({std::move(text), advance, indentAfter});
    };
    add("Tylo", 1);
    add("from Geographical North", 2, true);
    add("Position:", 1);
    add("Longitude: " + HemisphereText(in.longitude, deg, 'E', 'W'), 1);
    add("Latitude:    " + HemisphereText(in.latitude, deg, 'N', 'S'), 2);
    add("Earth's field:", 1);
    if (in.fieldKnown) {
        add(FormatC("Declination: %.2f%c", static_cast<double>(in.field.declination), deg), 1);
        add(FormatC("Inclination: %.2f%c", static_cast<double>(in.field.inclination), deg), 1);
        add(FormatC("Total field: %.0fnT", static_cast<double>(in.field.totalField)), 2);
    } else {
        add("Declination: unknown", 1);
        add("Inclination: unknown", 1);
        add("Total field: unknown", 2);
    }
    add(in.sensorType == kOrlanSensor ? "Orlan orientation:" : "Sensor orientation:", 1);
    if (in.sensorType == kGenericSensor)
        add(FormatC("Tilt angle: %.2f%c", in.tilt, deg), 1);
    add(FormatC("Rotation: %.2f%c", in.rotation, deg), 2);
    return lines;
}

std::string SurveyLegendText(const DiagramInputs& in)
{
    return FormatC("Survey direction: %.2lf%c", in.heading, in.degreeSign);
}

std::string NorthLegendText(const DiagramInputs& in)
{
    if (!in.fieldKnown)
        return "Magnetic North: unknown";
    return FormatC("Magnetic North: %.2f%c", static_cast<double>(in.field.declination),
                   in.degreeSign);
}

std::string PlanLegendText(const DiagramInputs& in)
{
    return FormatC("Plan lines: %zu heading%s", in.planAxes.size(), in.planAxes.size() == 1 ? "" : "s");
}

bool SensorPictureRect(const DiagramRing& ring, float aspect, DiagramRect& rect)
{
    if (!(aspect > 0) || !std::isfinite(aspect))
        return false;
    rect.left = 2 * ring.width / 3;
    rect.right = ring.width;
    rect.bottom = ring.height;
    // At 436 x 284 with aspect 1.5: left 290, so 146 wide, and top Truncate(284 - 97.33) = 186.
    rect.top = Truncate(ring.height - static_cast<float>(ring.width - rect.left) / aspect);
    return true;
}

std::vector<std::vector<DiagramPoint>> EmblemPolygons(int x0, int y0, int x1)
{
    const double span = std::fabs(static_cast<double>(x1) - x0);
    // The outline's 1000 units map onto span pixels: span 200 gives scale 0.2 and left 20, so a
    // point (500, 100) lands at (x0 + 120, y0 - 20), its y turned upward.
    const double scale = span / 1000.0;
    const double left = 0.1 * span;
    std::vector<std::vector<DiagramPoint>> polygons;
    std::vector<DiagramPoint> polygon;
    for (int i = 0; i < kEmblemOutlineSize; ++i) {
        const EmblemPoint& p = kEmblemOutline[i];
        if (p.x == kEmblemEnd) {
            polygons.push_back(std::move(polygon));
            polygon.clear();
            continue;
        }
        polygon.push_back({Truncate(p.x * scale + left + x0), Truncate(y0 - p.y * scale)});
    }
    return polygons;
}
