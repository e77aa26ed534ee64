// Draws Tylo's emblem and writes it as the outline table the diagram fills
// (src/core/res/EmblemOutline.h): a C++ source listing the points, each polygon
// closed by an end marker.
//
// The artwork: the name TYLO in heavy geometric capitals across the top, and
// under its left half the field of a dipole, a small globe with two field
// lines on each side, r = L sin^2(theta) from its tilted axis. The lower right
// stays empty, because the diagram's ring and its 330-degree label reach into
// that corner of the emblem.
//
// Units: x from 0 to 1000 across, y from 0 at the top edge down to about
// -430 (y grows upward). Polygons are filled even-odd one by one in the same
// colour, so overlapping parts need no union, and a letter with a counter
// (O) is one polygon holding its outer and inner contour.
//
// Usage: tylo_gen_emblem <output file>
// The build runs it to make the table it compiles into the core
// (src/core/CMakeLists.txt); nothing of it is kept in the source tree.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Point
{
    double x, y;
};
using Polygon = std::vector<Point>;

constexpr double kPi = 3.14159265358979323846;

// ---- The letters ------------------------------------------------------------

constexpr double kTop = -28;       // cap line
constexpr double kBottom = -208;   // base line
constexpr double kStroke = 52;     // stem width
constexpr double kGap = 50;        // between letters

Polygon Rect(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// An ellipse's outline, counter-clockwise from the right, n points.
Polygon Ellipse(double cx, double cy, double rx, double ry, int n, bool reverse)
{
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (reverse ? n - i : i) / n;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

// Outer contour, closed, then the inner one, closed: filled even-odd the two
// joining edges cancel and the inside is cut out.
Polygon Ring(double cx, double cy, double rx, double ry, double width, int n)
{
    Polygon outer = Ellipse(cx, cy, rx, ry, n, false);
    const Polygon inner = Ellipse(cx, cy, rx - width, ry - width, n, true);
    outer.push_back(outer.front());
    outer.insert(outer.end(), inner.begin(), inner.end());
    outer.push_back(inner.front());
    return outer;
}

void AddLetters(std::vector<Polygon>& out)
{
    const double stemTop = kTop, stemBottom = kBottom;
    double x = 0;

    // T
    const double tWidth = 220;
    out.push_back(Rect(x, kTop, x + tWidth, kTop - kStroke));
    out.push_back(Rect(x + (tWidth - kStroke) / 2, stemTop, x + (tWidth + kStroke) / 2, stemBottom));
    x += tWidth + kGap;

    // Y: two arms meeting on the centre line, a stem below; each arm's ends
    // are cut level, so its slanted band is kStroke / cos wide across.
    const double yWidth = 230, joinY = -120;
    const double centre = x + yWidth / 2;
    const double armDx = centre - (x + kStroke / 2), armDy = kTop - joinY;
    const double across = kStroke * std::sqrt(armDx * armDx + armDy * armDy) / armDy;
    out.push_back({{x, kTop}, {x + across, kTop}, {centre + across / 2, joinY}, {centre - across / 2, joinY}});
    out.push_back({{x + yWidth - across, kTop}, {x + yWidth, kTop}, {centre + across / 2, joinY},
                   {centre - across / 2, joinY}});
    out.push_back(Rect(centre - kStroke / 2, joinY + 1, centre + kStroke / 2, stemBottom));
    x += yWidth + kGap;

    // L
    const double lWidth = 170;
    out.push_back(Rect(x, stemTop, x + kStroke, stemBottom));
    out.push_back(Rect(x, stemBottom + kStroke, x + lWidth, stemBottom));
    x += lWidth + kGap;

    // O
    const double oWidth = 1000 - x;
    out.push_back(Ring(x + oWidth / 2, (kTop + kBottom) / 2, oWidth / 2, (kTop - kBottom) / 2,
                       kStroke, 96));
}

// ---- The dipole -------------------------------------------------------------

constexpr double kGlobeX = 300, kGlobeY = -326, kGlobeRadius = 40;
constexpr double kAxisTilt = -6 * kPi / 180; // the axis leans right at the top
constexpr double kLineWidth = 26;
constexpr double kLineShells[] = {120, 200}; // L: how far each line reaches, units
// The lines stop short of the globe, where they would all run together.
constexpr double kLineStart = 66;

Point Turn(Point p, double a)
{
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

// A band of the given width along a polyline: the left edge forward, the
// right edge back. Interior points are offset along the mean of the two
// segments' normals, lengthened so the band keeps its width round bends.
Polygon Band(const std::vector<Point>& line, double width)
{
    const std::size_t n = line.size();
    std::vector<Point> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = line[i == 0 ? 0 : i - 1], b = line[i + 1 < n ? i + 1 : n - 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
        normals[i] = {-dy / l, dx / l};
    }
    Polygon left, right;
    for (std::size_t i = 0; i < n; ++i) {
        const double h = width / 2;
        left.push_back({line[i].x + h * normals[i].x, line[i].y + h * normals[i].y});
        right.push_back({line[i].x - h * normals[i].x, line[i].y - h * normals[i].y});
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

// One field line of the dipole, on the side sign (+1 right, -1 left), from
// near the globe round to near it again: r = L sin^2(theta), theta from the
// axis.
std::vector<Point> FieldLine(double shell, int sign, int n)
{
    const double start = std::asin(std::sqrt(kLineStart / shell));
    std::vector<Point> line;
    for (int i = 0; i <= n; ++i) {
        const double theta = start + (kPi - 2 * start) * i / n;
        const double r = shell * std::sin(theta) * std::sin(theta);
        const Point local{sign * r * std::sin(theta), r * std::cos(theta)};
        const Point turned = Turn(local, kAxisTilt);
        line.push_back({kGlobeX + turned.x, kGlobeY + turned.y});
    }
    return line;
}

void AddDipole(std::vector<Polygon>& out)
{
    out.push_back(Ellipse(kGlobeX, kGlobeY, kGlobeRadius, kGlobeRadius, 48, false));
    for (double shell : kLineShells)
        for (int sign : {-1, 1})
            out.push_back(Band(FieldLine(shell, sign, 90), kLineWidth));
}

// ---- Output -----------------------------------------------------------------

// One decimal is far finer than a printed pixel; it keeps the table short
// and the same on every machine.
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::round(v * 10) / 10);
    return std::string(text) == "-0.0" ? "0.0" : text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tylo_gen_emblem <output file>\n");
        return 2;
    }
    std::vector<Polygon> polygons;
    AddLetters(polygons);
    AddDipole(polygons);

    std::string text =
        "// Written by tools/gen_emblem; do not edit. The emblem of the active-zone\n"
        "// diagram as filled outlines (core/res/EmblemOutline.h).\n"
        "#include \"core/res/EmblemOutline.h\"\n\n"
        "const EmblemPoint kEmblemOutline[] = {\n";
    int count = 0;
    for (const Polygon& polygon : polygons) {
        if (polygon.size() > 1600) {
            std::fprintf(stderr, "tylo_gen_emblem: a polygon has %zu points, more than 1600\n",
                         polygon.size());
            return 1;
        }
        for (const Point& p : polygon) {
            if (p.x < -0.05 || p.x > 1000.05 || p.y > 0.05 || p.y < -440) {
                std::fprintf(stderr, "tylo_gen_emblem: point %g, %g outside the emblem\n", p.x, p.y);
                return 1;
            }
            text += "    {" + Number(p.x) + ", " + Number(p.y) + "},\n";
            ++count;
        }
        text += "    {kEmblemEnd, kEmblemEnd},\n";
        ++count;
    }
    text += "};\n\nconst int kEmblemOutlineSize = " + std::to_string(count) + ";\n";

    // Written beside the output and then renamed over it, so that a build
    // stopped halfway never compiles half a table.
    const std::string part = std::string(argv[1]) + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!f || std::fclose(f) != 0 || !written || std::rename(part.c_str(), argv[1]) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "tylo_gen_emblem: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
