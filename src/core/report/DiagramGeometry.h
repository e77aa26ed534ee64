#pragma once
// The active-zone diagram's geometry and texts, in whole pixels of its
// target, with no painting: the compass ring on the left (signal plot,
// ticks, magnetic north, the survey line, the angle circles), the text
// column and legends on the right, the emblem top left and, when printed,
// the sensor picture bottom right.
//
// Integer quantities are cut toward zero wherever they are formed, so a
// given size always gives the same pixels: at 436 x 284 the margin is 21,
// the centre (152, 142), the radius 121, the circle radii 42, 61, 78, 93,
// 105, 114 and 121, and the text column starts at (284, 10).

#include "core/report/DiagramInputs.h"

#include <string>
#include <vector>

struct DiagramPoint
{
    int x = 0, y = 0;
    bool operator==(const DiagramPoint& o) const { return x == o.x && y == o.y; }
};

// left and top inside, right and bottom outside.
struct DiagramRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct DiagramRing
{
    int width = 0;  // of the target, pixels
    int height = 0; // used height: a portrait target keeps a band 0.7 of its width high
    int margin = 0; // m
    int cx = 0, cy = 0;
    int radius = 0; // R; the ticks reach 1.05 R
};

// The ring's place on a target of width x height pixels.
DiagramRing RingGeometry(int width, int height, double marginPercent);

// The point at relative radius |f| (1 = the ring's radius) on the bearing t
// (radians clockwise from the top) around (cx, cy).
DiagramPoint PolarPoint(double f, double bearing, int cx, int cy, int radius);
inline DiagramPoint PolarPoint(double f, double bearing, const DiagramRing& ring)
{
    return PolarPoint(f, bearing, ring.cx, ring.cy, ring.radius);
}

// The bearing in radians of one given in degrees.
double BearingRadians(double degrees);

// Pen widths in pixels (0: one pixel whatever the scale). On a printer they
// are 0.1, 0.2 and 0.5 mm.
struct DiagramPens
{
    int thin = 0, medium = 1, heavy = 2;
};
DiagramPens PenWidths(bool printer, double pixelsPerMillimetre);

// The corners of an arrow head on the line from start to tip: the tip and
// the two ends of its base, 2 size back from the tip and size wide. False
// when start and tip coincide (no direction, no head).
bool ArrowHeadCorners(DiagramPoint start, DiagramPoint tip, int size, DiagramPoint corners[3]);

// The ring's ticks every tickStep degrees from north (none unless tickStep is
// positive): the tip at 1.05 R and the label: "N", "E", "S", "W" or the
// bearing with the degree sign.
struct RingTick
{
    double bearing = 0; // degrees
    DiagramPoint tip;
    std::string label;  // single-byte text
};
std::vector<RingTick> RingTicks(const DiagramRing& ring, double tickStep, char degreeSign);

// Top-left corner of a tick label of width x height pixels, placed outside
// the ring at the tip: above it at north, to its right on the east side,
// below it at south, to its left on the west side.
DiagramPoint TickLabelTopLeft(double bearing, DiagramPoint tip, int width, int height);

// A circle of the signal at a sensor-to-field angle v: the signal there is
// |sin 2v|, its radius that fraction of R. Labels step clockwise from north
// by their own height along each circle, so that they do not overlap.
struct AngleCircle
{
    double angle = 0;   // degrees
    int radius = 0;     // pixels
    DiagramRect bounds; // the circle's bounding square, right and bottom outside
    bool heavy = false; // the second circle: the usable-signal limit
    std::string label;  // single-byte text
    DiagramPoint labelTopLeft;
};
std::vector<AngleCircle> AngleCircles(const DiagramRing& ring, const std::vector<double>& angles,
                                      int labelHeight, char degreeSign);

// The text column: its first line's top-left corner, then each line and how
// far it moves down afterwards, in text heights; indent lines move it (and
// all below) one margin to the right after they are drawn.
struct DiagramTextLine
{
    std::string text; // single-byte
    int advance = 1;
    bool indentAfter = false;
};
DiagramPoint TextColumnOrigin(const DiagramRing& ring);
std::vector<DiagramTextLine> TextColumnLines(const DiagramInputs& inputs);
std::string SurveyLegendText(const DiagramInputs& inputs);
std::string NorthLegendText(const DiagramInputs& inputs);
// "Plan lines: 3 headings", for the plan's spokes.
std::string PlanLegendText(const DiagramInputs& inputs);

// Where the printed form shows the 3-D picture: the right third of the
// diagram, on its bottom edge, as high as the picture's aspect (width over
// height) gives. False when the aspect is not a positive number.
bool SensorPictureRect(const DiagramRing& ring, float aspect, DiagramRect& rect);

// The emblem's outline table (core/res/EmblemOutline.h) in pixels: its 1000 units
// across span |x1 - x0| pixels starting a tenth of that right of x0, its top
// edge on y0; one polygon per end marker, to be filled even-odd.
std::vector<std::vector<DiagramPoint>> EmblemPolygons(int x0, int y0, int x1);
