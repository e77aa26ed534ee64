// How the maps are drawn.
//
// The field is evaluated on a grid of nodes half a pixel apart over the
// plotting frame (each node unprojected with the window's own UnprojectMap),
// its contour lines traced by marching squares (core/maps/Contours.h) and joined
// into polylines, which are drawn antialiased. Values are written along the
// lines, turned with them and kept upright, where a line runs nearly straight
// for the label's length, clear of the frame, of the red magnetic equator, of
// other lines and of other labels; the line is cut under its label. Where the
// lines of an element crowd closer than a few pixels (declination near the
// poles) they are left out, except the emphasised zero line.
//
// The picture reads in black-and-white print: ocean pale, land a shade
// darker with a grey coast, contours dark, the zero lines heavier, the
// magnetic equator red and heaviest.

#include "draw/maps/MapArt.h"

#include "draw/common/PictureFont.h"

#include "core/maps/Contours.h"
#include "draw/maps/LandOutlines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

// ---- Look -----------------------------------------------------------------

const QColor kPaper(255, 255, 255);
const QColor kOcean(236, 244, 250);
const QColor kLand(218, 211, 192);
const QColor kCoast(150, 142, 124);
const QColor kGraticule(0, 0, 0, 28);
const QColor kContour(38, 58, 96);
const QColor kZeroLine(0, 88, 48);   // the agonic line
const QColor kEquator(226, 34, 34);  // the magnetic equator
const QColor kInk(25, 25, 25);       // frame and its labels
const QColor kLabelInk(20, 36, 70);  // contour values
const QColor kHalo(255, 255, 255, 150);

constexpr double kGridStep = 0.5;  // pixels between grid nodes, at 436 x 284
constexpr double kFontPixels = 8;  // every text on the maps
constexpr double kMinSpacing = 2.4; // lines closer than this are left out, pixels at 436 x 284

// Fully hinted for the upright texts of the frame and legend, crisp at 8
// pixels; the turned contour values are drawn as outlines.
QFont MapFont(double pixels)
{
    QFont font(PictureFontFamily());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

// ---- What each map shows ---------------------------------------------------

struct ElementStyle
{
    const char* title;   // corner legend
    const char* unit;    // after the title
    double first, last, step; // contour levels
    bool angular;        // declination wraps at +-180
    bool degrees;        // labels carry a degree sign
};

ElementStyle StyleOf(MapElement element)
{
    switch (element) {
    case MapElement::Inclination:
        return {"Inclination", "\xc2\xb0", -80, 80, 10, false, true};
    case MapElement::TotalField:
        return {"Total field", "nT", 20000, 70000, 5000, false, false};
    case MapElement::Declination:
        return {"Declination", "\xc2\xb0, east +", -170, 180, 10, true, true};
    }
    return StyleOf(MapElement::Inclination);
}

QString ValueText(double value, const ElementStyle& style)
{
    const long v = std::lround(value);
    QString text = QString::number(std::labs(v));
    if (v < 0)
        text.prepend(QChar(0x2212)); // minus sign
    if (style.degrees)
        text += QChar(0x00B0);
    return text;
}

// ---- The field on the grid --------------------------------------------------

struct FieldGrid
{
    QPointF origin;     // picture coordinates of node (0, 0)
    double step = 0;    // picture units between nodes
    ContourGrid element;
    ContourGrid inclination;

    QPointF ToPicture(const ContourPoint& p) const
    {
        return {origin.x() + p.x * step, origin.y() + p.y * step};
    }
};

// Grid nodes half a pixel apart up to twice the shipped size; beyond it the
// grid keeps its 1.5 million nodes (a pixel apart at four times the size),
// which bounds the work: the lines are smooth curves at that spacing still.
double GridStep(double scale)
{
    return kGridStep * std::max(1.0, scale / 2);
}

// The nodes of a grid step apart over the frame, both edges included.
void GridSize(const MapFrame& f, double step, int& columns, int& rows)
{
    columns = static_cast<int>(std::ceil((f.right - f.left) / step)) + 1;
    rows = static_cast<int>(std::ceil((f.bottom - f.top) / step)) + 1;
}

// Picture coordinates put pixel (c, r) over c..c+1, r..r+1; the projection
// names that pixel (c, r), so a point is drawn half a pixel on.
constexpr double kPixelCentre = 0.5;

FieldGrid SampleField(const MagneticModel& model, double year, const MapProjection& projection,
                      double step, MapElement element)
{
    const MapFrame& f = projection.frame;
    FieldGrid grid;
    grid.origin = QPointF(f.left, f.top);
    grid.step = step;
    int columns = 0, rows = 0;
    GridSize(f, step, columns, rows);
    for (ContourGrid* g : {&grid.element, &grid.inclination}) {
        g->columns = columns;
        g->rows = rows;
        g->values.resize(static_cast<std::size_t>(columns) * rows);
    }
    const MovedCoefficients coefficients = MoveCoefficients(model, year);
    std::size_t i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c, ++i) {
            double longitude = 0, latitude = 0;
            UnprojectMap(projection, f.left + c * step - kPixelCentre,
                         f.top + r * step - kPixelCentre, longitude, latitude);
            const GeocentricPoint point = GeodeticToGeocentric(longitude, latitude, 0);
            const GeomagneticElements e =
                ElementsFromSpherical(SynthesizeField(coefficients, point), point);
            grid.inclination.values[i] = e.inclination;
            grid.element.values[i] = element == MapElement::Inclination ? e.inclination
                                     : element == MapElement::TotalField ? e.F
                                                                          : e.declination;
        }
    return grid;
}

// Picture units between neighbouring lines of the given interval, per cell.
std::vector<float> LineSpacing(const FieldGrid& grid, double interval, bool angular)
{
    const ContourGrid& g = grid.element;
    std::vector<float> spacing(g.values.size(), INFINITY);
    const auto diff = [angular](double a, double b) {
        return angular ? std::remainder(b - a, 360.0) : b - a;
    };
    for (int r = 0; r + 1 < g.rows; ++r)
        for (int c = 0; c + 1 < g.columns; ++c) {
            const double gx = (diff(g.At(c, r), g.At(c + 1, r)) + diff(g.At(c, r + 1), g.At(c + 1, r + 1))) / 2;
            const double gy = (diff(g.At(c, r), g.At(c, r + 1)) + diff(g.At(c + 1, r), g.At(c + 1, r + 1))) / 2;
            const double perUnit = std::hypot(gx, gy) / grid.step;
            spacing[static_cast<std::size_t>(r) * g.columns + c] =
                perUnit > 0 ? static_cast<float>(interval / perUnit) : INFINITY;
        }
    return spacing;
}

// ---- Lines ------------------------------------------------------------------

enum class LineKind { Plain, Zero, Equator };

struct MapLine
{
    QPolygonF points;
    double value = 0;
    LineKind kind = LineKind::Plain;
    bool closed = false;
};

// Douglas-Peucker: the line within tolerance with fewer points.
QPolygonF Simplify(const QPolygonF& line, double tolerance)
{
    if (line.size() < 3)
        return line;
    std::vector<char> keep(static_cast<std::size_t>(line.size()), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<int, int>> stack{{0, static_cast<int>(line.size()) - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        const QPointF p = line[a], q = line[b];
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        const double length = std::hypot(dx, dy);
        double worst = -1;
        int at = -1;
        for (int i = a + 1; i < b; ++i) {
            const QPointF v = line[i] - p;
            const double d = length > 0 ? std::fabs(dx * v.y() - dy * v.x()) / length
                                        : std::hypot(v.x(), v.y());
            if (d > worst)
                worst = d, at = i;
        }
        if (at >= 0 && worst > tolerance) {
            keep[static_cast<std::size_t>(at)] = 1;
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
    QPolygonF out;
    for (int i = 0; i < line.size(); ++i)
        if (keep[static_cast<std::size_t>(i)])
            out << line[i];
    return out;
}

// The traced lines of one level in picture coordinates, broken where the
// lines crowd (unless spacing is empty).
void AddLines(std::vector<MapLine>& out, const FieldGrid& grid, const std::vector<ContourLine>& traced,
              double level, LineKind kind, const std::vector<float>& spacing, double minSpacing,
              double tolerance)
{
    const int columns = grid.element.columns, rows = grid.element.rows;
    for (const ContourLine& line : traced) {
        QPolygonF piece;
        const auto flush = [&](bool closed) {
            if (piece.size() >= 2)
                out.push_back({Simplify(piece, tolerance), level, kind, closed});
            piece.clear();
        };
        bool cut = false;
        for (const ContourPoint& p : line.points) {
            if (!spacing.empty()) {
                const int c = std::clamp(static_cast<int>(p.x), 0, columns - 2);
                const int r = std::clamp(static_cast<int>(p.y), 0, rows - 2);
                if (spacing[static_cast<std::size_t>(r) * columns + c] < minSpacing) {
                    cut = true;
                    flush(false);
                    continue;
                }
            }
            piece << grid.ToPicture(p);
        }
        flush(line.closed && !cut);
    }
}

// ---- Labels -----------------------------------------------------------------

// Segments of the drawn lines in buckets, to find what passes under a label.
class SegmentIndex
{
public:
    SegmentIndex(const QRectF& area, double bucket) : m_area(area), m_bucket(bucket)
    {
        m_columns = std::max(1, static_cast<int>(std::ceil(area.width() / bucket)));
        m_rows = std::max(1, static_cast<int>(std::ceil(area.height() / bucket)));
        m_cells.resize(static_cast<std::size_t>(m_columns) * m_rows);
    }

    // A line's segments; labels keep `clearance` away from them.
    void Add(const QPolygonF& line, int owner, double clearance)
    {
        for (int i = 1; i < line.size(); ++i) {
            const auto [c0, c1, r0, r1] = Range(QRectF(line[i - 1], line[i]).normalized());
            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x)
                    m_cells[static_cast<std::size_t>(y) * m_columns + x].push_back(
                        {line[i - 1], line[i], owner, clearance});
        }
        m_maxClearance = std::max(m_maxClearance, clearance);
    }

    // Whether a segment of another owner comes within its clearance of the
    // rectangle halfWidth x halfHeight about centre, turned by angle.
    bool Crosses(QPointF centre, double angle, double halfWidth, double halfHeight, int owner) const
    {
        const double a = angle * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
        const double reach = std::hypot(halfWidth, halfHeight) + m_maxClearance;
        const QRectF bounds(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
        bool hit = false;
        const auto local = [&](QPointF p) {
            const QPointF d = p - centre;
            return QPointF(d.x() * ca + d.y() * sa, -d.x() * sa + d.y() * ca);
        };
        ForCells(bounds, [&](const std::vector<Entry>& cell) {
            for (const Entry& e : cell)
                if (!hit && e.owner != owner &&
                    SegmentHitsBox(local(e.p), local(e.q), halfWidth + e.clearance,
                                   halfHeight + e.clearance))
                    hit = true;
        });
        return hit;
    }

private:
    struct Entry
    {
        QPointF p, q;
        int owner;
        double clearance;
    };

    template <typename F> void ForCells(const QRectF& r, F&& f) const
    {
        const auto [c0, c1, r0, r1] = Range(r);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                f(m_cells[static_cast<std::size_t>(y) * m_columns + x]);
    }

    std::array<int, 4> Range(const QRectF& r) const
    {
        const auto cell = [this](double v, double origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / m_bucket)), 0, count - 1);
        };
        return {cell(r.left(), m_area.left(), m_columns), cell(r.right(), m_area.left(), m_columns),
                cell(r.top(), m_area.top(), m_rows), cell(r.bottom(), m_area.top(), m_rows)};
    }

    // Liang-Barsky clipping of p..q against |x| <= hw, |y| <= hh.
    static bool SegmentHitsBox(QPointF p, QPointF q, double hw, double hh)
    {
        double t0 = 0, t1 = 1;
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        const double pp[4] = {-dx, dx, -dy, dy};
        const double qq[4] = {p.x() + hw, hw - p.x(), p.y() + hh, hh - p.y()};
        for (int i = 0; i < 4; ++i) {
            if (pp[i] == 0) {
                if (qq[i] < 0)
                    return false;
                continue;
            }
            const double t = qq[i] / pp[i];
            if (pp[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1)
                return false;
        }
        return true;
    }

    QRectF m_area;
    double m_bucket;
    int m_columns = 1, m_rows = 1;
    double m_maxClearance = 0;
    std::vector<std::vector<Entry>> m_cells;
};

struct LabelMetrics
{
    QFont font;
    double textHeight = 0; // digits, top to baseline
    double padX = 0, padY = 0;
};

QPolygonF BoxPolygon(QPointF centre, double angle, double halfWidth, double halfHeight)
{
    const double a = angle * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
    QPolygonF box;
    for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        box << QPointF(centre.x() + x * halfWidth * ca - y * halfHeight * sa,
                       centre.y() + x * halfWidth * sa + y * halfHeight * ca);
    box << box.front();
    return box;
}

QPolygonF Grown(const QPolygonF& box, double by)
{
    // The box's corners pushed out from its centre along both of its axes.
    const QPointF c = (box[0] + box[2]) / 2;
    const QPointF ux = (box[1] - box[0]) / std::hypot(box[1].x() - box[0].x(), box[1].y() - box[0].y());
    const QPointF uy = (box[3] - box[0]) / std::hypot(box[3].x() - box[0].x(), box[3].y() - box[0].y());
    QPolygonF out;
    for (int i = 0; i < 4; ++i) {
        const QPointF d = box[i] - c;
        const double sx = QPointF::dotProduct(d, ux) < 0 ? -1 : 1;
        const double sy = QPointF::dotProduct(d, uy) < 0 ? -1 : 1;
        out << box[i] + ux * (sx * by) + uy * (sy * by);
    }
    out << out.front();
    return out;
}

class LabelPlacer
{
public:
    LabelPlacer(const QRectF& frame, const QRectF& keepOut, const LabelMetrics& metrics, double scale,
                const SegmentIndex& lines)
        : m_frame(frame), m_keepOut(keepOut), m_metrics(metrics), m_scale(scale), m_lines(lines)
    {
    }

    // One more label on line (index owner) where it fits, at least
    // `spacing` along the line from those it has, where the line strays at
    // most maxStray (pixels at the shipped size) from the label's edge.
    void Place(const MapLine& line, int owner, const QString& text, double spacing, double maxStray)
    {
        const QFontMetricsF fm(m_metrics.font);
        const double halfWidth = fm.horizontalAdvance(text) / 2 + m_metrics.padX;
        const double halfHeight = m_metrics.textHeight / 2 + m_metrics.padY;
        const QPolygonF& p = line.points;
        std::vector<double> at(static_cast<std::size_t>(p.size()), 0);
        for (int i = 1; i < p.size(); ++i)
            at[i] = at[i - 1] + std::hypot(p[i].x() - p[i - 1].x(), p[i].y() - p[i - 1].y());
        const double length = at.back();
        if (length < 3 * halfWidth)
            return;

        struct Candidate
        {
            double s, score, angle;
            QPointF centre;
        };
        std::vector<Candidate> candidates;
        const double stride = 1.5 * m_scale;
        for (double s = halfWidth + m_scale; s <= length - halfWidth - m_scale; s += stride) {
            const QPointF a = PointAt(p, at, s - halfWidth), b = PointAt(p, at, s + halfWidth);
            const QPointF mid = PointAt(p, at, s);
            // How far the line strays from the label's straight edge.
            double stray = 0;
            const double cx = b.x() - a.x(), cy = b.y() - a.y(), chord = std::hypot(cx, cy);
            if (chord < 1.6 * halfWidth)
                continue;
            for (std::size_t i = 0; i < at.size(); ++i)
                if (at[i] > s - halfWidth && at[i] < s + halfWidth)
                    stray = std::max(stray, std::fabs(cx * (p[int(i)].y() - a.y()) -
                                                      cy * (p[int(i)].x() - a.x())) / chord);
            if (stray > maxStray * m_scale)
                continue;
            double angle = std::atan2(cy, cx) * 180 / M_PI;
            if (angle > 90)
                angle -= 180;
            else if (angle <= -90)
                angle += 180;
            // Straight stretches first, then those nearer the horizontal.
            candidates.push_back({s, stray / m_scale + std::fabs(angle) / 30, angle, mid});
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& x, const Candidate& y) { return x.score < y.score; });

        std::vector<double>& taken = m_takenOn[owner];
        for (const Candidate& c : candidates) {
            bool near = false;
            for (double s : taken)
                near = near || std::fabs(s - c.s) < spacing ||
                       (line.closed && length - std::fabs(s - c.s) < spacing);
            if (near)
                continue;
            const QPolygonF box = BoxPolygon(c.centre, c.angle, halfWidth, halfHeight);
            if (!Fits(box, c.centre, c.angle, halfWidth, halfHeight, owner))
                continue;
            MapLabel label;
            label.value = line.value;
            label.text = text;
            label.centre = c.centre;
            label.angle = c.angle;
            label.box = box;
            m_labels.push_back(label);
            taken.push_back(c.s);
            return;
        }
    }

    const std::vector<MapLabel>& Labels() const { return m_labels; }
    bool HasLabel(int owner) const
    {
        const auto it = m_takenOn.find(owner);
        return it != m_takenOn.end() && !it->second.empty();
    }

private:
    // Inside the frame, off the legend, clear of other labels and lines.
    bool Fits(const QPolygonF& box, QPointF centre, double angle, double halfWidth, double halfHeight,
              int owner) const
    {
        const QRectF inner = m_frame.adjusted(2 * m_scale, 2 * m_scale, -2 * m_scale, -2 * m_scale);
        for (const QPointF& corner : box)
            if (!inner.contains(corner))
                return false;
        if (box.boundingRect().intersects(m_keepOut.adjusted(-2 * m_scale, -2 * m_scale, 2 * m_scale, 2 * m_scale)))
            return false;
        const QPolygonF grown = Grown(box, 2.5 * m_scale);
        for (const MapLabel& other : m_labels)
            if (grown.intersects(other.box))
                return false;
        return !m_lines.Crosses(centre, angle, halfWidth, halfHeight, owner);
    }

    static QPointF PointAt(const QPolygonF& p, const std::vector<double>& at, double s)
    {
        const auto it = std::lower_bound(at.begin(), at.end(), s);
        const int i = std::clamp(static_cast<int>(it - at.begin()), 1, static_cast<int>(p.size()) - 1);
        const double span = at[i] - at[i - 1];
        const double t = span > 0 ? std::clamp((s - at[i - 1]) / span, 0.0, 1.0) : 0;
        return p[i - 1] + (p[i] - p[i - 1]) * t;
    }

    QRectF m_frame, m_keepOut;
    LabelMetrics m_metrics;
    double m_scale;
    const SegmentIndex& m_lines;
    std::vector<MapLabel> m_labels;
    std::map<int, std::vector<double>> m_takenOn;
};

// ---- Land -------------------------------------------------------------------

QPainterPath LandPath(const MapProjection& projection, double scale, const QRectF& frame)
{
    // Finer outlines only where the picture is large enough to show them.
    const std::vector<LandRing>& rings = LandRings(scale > 1.6 ? LandDetail::Fine : LandDetail::Coarse);
    const double turn = 2 * M_PI * projection.scaleX;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const LandRing& ring : rings) {
        QPolygonF polygon;
        double previousX = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            double x = 0, y = 0;
            ProjectMap(projection, ring[i].longitude, ring[i].latitude, x, y);
            double column = 0, row = 0;
            PlaneToPixel(projection, x, y, column, row);
            // ProjectMap wraps each point into -180..180; keep the ring's own
            // continuity (the rings are unwrapped) in picture columns.
            if (i > 0)
                column += std::round((previousX - column) / turn) * turn;
            previousX = column;
            polygon << QPointF(column + kPixelCentre, row + kPixelCentre);
        }
        const QRectF bounds = polygon.boundingRect();
        for (int copy = -1; copy <= 1; ++copy)
            if (bounds.translated(copy * turn, 0).intersects(frame)) {
                path.addPolygon(polygon.translated(copy * turn, 0));
                path.closeSubpath();
            }
    }
    return path;
}

// ---- Frame and legend ---------------------------------------------------------

QString LongitudeText(int longitude)
{
    if (longitude == 0)
        return QStringLiteral("0\u00B0");
    return QString::number(std::abs(longitude)) + QChar(0x00B0) +
           QLatin1Char(longitude < 0 ? 'W' : 'E');
}

QString LatitudeText(int latitude)
{
    if (latitude == 0)
        return QStringLiteral("0\u00B0");
    return QString::number(std::abs(latitude)) + QChar(0x00B0) +
           QLatin1Char(latitude < 0 ? 'S' : 'N');
}

QString YearText(double year)
{
    return QString::number(year, 'g', 7);
}

// ---- The drawing's steps ----------------------------------------------------

// Where things go on a picture of one size.
struct MapGeometry
{
    double scale = 1; // of the 436 x 284 picture
    MapProjection projection;
    QRectF frame;

    QPointF ToPicture(double longitude, double latitude) const
    {
        double x = 0, y = 0, column = 0, row = 0;
        ProjectMap(projection, longitude, latitude, x, y);
        PlaneToPixel(projection, x, y, column, row);
        return {column + kPixelCentre, row + kPixelCentre};
    }
};

MapGeometry GeometryFor(int width, int height)
{
    MapGeometry g;
    g.scale = MapPictureScale(width, height);
    g.projection = MapProjectionForSize(width, height);
    const MapFrame& f = g.projection.frame;
    g.frame = QRectF(f.left, f.top, f.right - f.left, f.bottom - f.top);
    return g;
}

void DrawLand(QPainter& painter, const MapGeometry& g)
{
    const double s = g.scale;
    painter.save();
    painter.setClipRect(g.frame);
    painter.fillRect(g.frame, kOcean);
    const QPainterPath land = LandPath(g.projection, s, g.frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLand);
    painter.drawPath(land);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kCoast, 0.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(land);
    // The graticule of the frame's labels, faint.
    painter.setPen(QPen(kGraticule, 0.6 * s));
    for (int lon = -150; lon <= 150; lon += 50) {
        const double x = g.ToPicture(lon, 0).x();
        painter.drawLine(QPointF(x, g.frame.top()), QPointF(x, g.frame.bottom()));
    }
    for (int lat = -50; lat <= 50; lat += 50) {
        const double y = g.ToPicture(0, lat).y();
        painter.drawLine(QPointF(g.frame.left(), y), QPointF(g.frame.right(), y));
    }
    painter.restore();
}

// The element's contour lines and the magnetic equator.
std::vector<MapLine> FieldLines(const FieldMapInputs& inputs, const ElementStyle& style,
                                const MapGeometry& g)
{
    const double s = g.scale;
    const FieldGrid grid = SampleField(inputs.model, inputs.year, g.projection, GridStep(s), inputs.element);
    const double tolerance = 0.08 * s;
    std::vector<double> levels;
    for (double level = style.first; level <= style.last + 1e-9; level += style.step)
        if (level != 0 || inputs.element != MapElement::Inclination) // the magnetic equator
            levels.push_back(level);
    const std::vector<float> spacing = LineSpacing(grid, style.step, style.angular);
    const auto traced = TraceContours(grid.element, levels, style.angular);
    std::vector<MapLine> lines;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The zero line runs on where the others crowd: it ends at the poles.
        if (levels[i] == 0)
            AddLines(lines, grid, traced[i], 0, LineKind::Zero, {}, 0, tolerance);
        else
            AddLines(lines, grid, traced[i], levels[i], LineKind::Plain, spacing, kMinSpacing * s,
                     tolerance);
    }
    AddLines(lines, grid, TraceContours(grid.inclination, {0.0}).front(), 0, LineKind::Equator, {},
             0, tolerance);
    return lines;
}

LabelMetrics MetricsFor(const MapGeometry& g)
{
    LabelMetrics metrics;
    metrics.font = MapFont(kFontPixels * g.scale);
    metrics.textHeight = -QFontMetricsF(metrics.font).tightBoundingRect(QStringLiteral("0123456789")).top();
    metrics.padX = 1.5 * g.scale;
    metrics.padY = 1.0 * g.scale;
    return metrics;
}

std::vector<MapLabel> PlaceLabels(const std::vector<MapLine>& lines, const ElementStyle& style,
                                  const MapGeometry& g, const LabelMetrics& metrics,
                                  const QRectF& keepOut)
{
    const double s = g.scale;
    SegmentIndex index(g.frame, 8 * s);
    for (std::size_t i = 0; i < lines.size(); ++i)
        index.Add(lines[i].points, static_cast<int>(i),
                  (lines[i].kind == LineKind::Equator ? 1.5 : 1.0) * s);
    LabelPlacer placer(g.frame, keepOut, metrics, s, index);
    std::vector<int> order; // the zero line first
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Zero)
            order.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Plain)
            order.push_back(static_cast<int>(i));
    // One label on every line where one fits, first where the line runs
    // straight, then where it bends a little (small loops); then more along
    // the long lines.
    const double spacing = 150 * s;
    const auto place = [&](int i, double maxStray) {
        const MapLine& line = lines[static_cast<std::size_t>(i)];
        placer.Place(line, i, ValueText(line.value, style), spacing, maxStray);
    };
    for (int i : order)
        place(i, 1.2);
    for (int i : order)
        if (!placer.HasLabel(i))
            place(i, 2.5);
    for (int pass = 0; pass < 2; ++pass)
        for (int i : order)
            place(i, 1.2);
    return placer.Labels();
}

// The lines, cut under the labels and the legend.
void DrawLines(QPainter& painter, const std::vector<MapLine>& lines,
               const std::vector<MapLabel>& labels, const QRectF& legendBox, const MapGeometry& g)
{
    painter.save();
    QPainterPath clip;
    clip.addRect(g.frame);
    QPainterPath cuts;
    for (const MapLabel& label : labels)
        cuts.addPolygon(label.box);
    cuts.addRect(legendBox);
    painter.setClipPath(clip.subtracted(cuts));
    painter.setBrush(Qt::NoBrush);
    for (const LineKind kind : {LineKind::Plain, LineKind::Zero, LineKind::Equator}) {
        const QColor colour = kind == LineKind::Equator ? kEquator
                              : kind == LineKind::Zero  ? kZeroLine
                                                        : kContour;
        const double width = kind == LineKind::Equator ? 1.8 : kind == LineKind::Zero ? 1.4 : 0.7;
        painter.setPen(QPen(colour, width * g.scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const MapLine& line : lines)
            if (line.kind == kind) {
                if (line.closed)
                    painter.drawPolygon(line.points);
                else
                    painter.drawPolyline(line.points);
            }
    }
    painter.restore();
}

void DrawLabels(QPainter& painter, const std::vector<MapLabel>& labels, const LabelMetrics& metrics,
                double s)
{
    const QFontMetricsF fm(metrics.font);
    for (const MapLabel& label : labels) {
        painter.save();
        painter.translate(label.centre);
        painter.rotate(label.angle);
        QPainterPath text;
        text.addText(QPointF(-fm.horizontalAdvance(label.text) / 2, metrics.textHeight / 2),
                     metrics.font, label.text);
        const QColor ink = label.value == 0 ? kZeroLine : kLabelInk;
        // A faint halo keeps coasts from running into the digits, and a
        // hairline round the glyphs (the same at every size) keeps the thin
        // strokes of small digits from printing grey: turned text cannot be
        // hinted.
        painter.strokePath(text, QPen(kHalo, 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.strokePath(text, QPen(ink, 0.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(text, ink);
        painter.restore();
    }
}

// The frame with its ticks and labels outside it.
void DrawFrame(QPainter& painter, const MapGeometry& g, const LabelMetrics& metrics)
{
    const double s = g.scale;
    const QRectF& frame = g.frame;
    const QFontMetricsF fm(metrics.font);
    painter.save();
    painter.setFont(metrics.font);
    painter.setPen(QPen(kInk, 1.0 * s, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // Just outside the frame, so every pixel the window picks in shows map.
    painter.drawRect(frame.adjusted(-0.5 * s, -0.5 * s, 0.5 * s, 0.5 * s));
    const double tick = 3 * s, gap = 1.5 * s, digits = metrics.textHeight;
    for (int lon = -150; lon <= 150; lon += 50) {
        const double x = g.ToPicture(lon, 0).x();
        painter.drawLine(QPointF(x, frame.top() - s), QPointF(x, frame.top() - s - tick));
        painter.drawLine(QPointF(x, frame.bottom() + s), QPointF(x, frame.bottom() + s + tick));
        const QString text = LongitudeText(lon);
        const double w = fm.horizontalAdvance(text);
        painter.drawText(QPointF(x - w / 2, frame.top() - s - tick - gap), text);
        painter.drawText(QPointF(x - w / 2, frame.bottom() + s + tick + gap + digits), text);
    }
    for (int lat = -50; lat <= 50; lat += 50) {
        const double y = g.ToPicture(0, lat).y();
        painter.drawLine(QPointF(frame.left() - s, y), QPointF(frame.left() - s - tick, y));
        painter.drawLine(QPointF(frame.right() + s, y), QPointF(frame.right() + s + tick, y));
        const QString text = LatitudeText(lat);
        const double w = fm.horizontalAdvance(text);
        painter.drawText(QPointF(frame.left() - s - tick - gap - w, y + digits / 2), text);
        painter.drawText(QPointF(frame.right() + s + tick + gap, y + digits / 2), text);
    }
    painter.restore();
}

// What the map shows and when, in the frame's lower left corner.
struct Legend
{
    QString text;
    QRectF box;
};

Legend LegendFor(const FieldMapInputs& inputs, const ElementStyle& style, const MapGeometry& g,
                 const LabelMetrics& metrics)
{
    const double s = g.scale, pad = 2 * s;
    const QFontMetricsF fm(metrics.font);
    const std::string model = inputs.model.modelName.empty() ? "WMM" : inputs.model.modelName;
    Legend legend;
    legend.text = QString::fromUtf8(style.title) + QStringLiteral(" (") + QString::fromUtf8(style.unit) +
                  QStringLiteral(") \u00B7 ") + QString::fromStdString(model) + QStringLiteral(" \u00B7 ") +
                  YearText(inputs.year);
    const double height = fm.height() + 2 * pad - s;
    legend.box = QRectF(g.frame.left(), g.frame.bottom() - height,
                        fm.horizontalAdvance(legend.text) + 2 * pad, height);
    return legend;
}

void DrawLegend(QPainter& painter, const Legend& legend, const LabelMetrics& metrics, double s)
{
    const QFontMetricsF fm(metrics.font);
    painter.save();
    painter.setFont(metrics.font);
    painter.setPen(QPen(kInk, 0.6 * s));
    painter.setBrush(kPaper);
    painter.drawRect(legend.box);
    painter.drawText(QPointF(legend.box.left() + 2 * s, legend.box.bottom() - 2 * s - fm.descent() + s),
                     legend.text);
    painter.restore();
}

} // namespace

std::size_t FieldMapEvaluations(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    const MapGeometry g = GeometryFor(width, height);
    int columns = 0, rows = 0;
    GridSize(g.projection.frame, GridStep(g.scale), columns, rows);
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

FieldMapLayout DrawFieldMap(QPainter& painter, const FieldMapInputs& inputs)
{
    if (inputs.width < 1 || inputs.height < 1)
        return {};
    const ElementStyle style = StyleOf(inputs.element);
    const MapGeometry g = GeometryFor(inputs.width, inputs.height);
    const LabelMetrics metrics = MetricsFor(g);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, inputs.width, inputs.height), kPaper);
    DrawLand(painter, g);
    const std::vector<MapLine> lines = FieldLines(inputs, style, g);
    const Legend legend = LegendFor(inputs, style, g, metrics);
    FieldMapLayout layout;
    layout.projection = g.projection;
    layout.labels = PlaceLabels(lines, style, g, metrics, legend.box);
    DrawLines(painter, lines, layout.labels, legend.box, g);
    DrawLabels(painter, layout.labels, metrics, g.scale);
    DrawFrame(painter, g, metrics);
    DrawLegend(painter, legend, metrics, g.scale);
    painter.restore();
    return layout;
}

QImage RenderFieldMap(const FieldMapInputs& inputs, FieldMapLayout* layout)
{
    if (inputs.width < 1 || inputs.height < 1)
        return {};
    QImage image(inputs.width, inputs.height, QImage::Format_RGB32);
    image.fill(kPaper);
    FieldMapLayout drawn;
    {
        QPainter painter(&image);
        drawn = DrawFieldMap(painter, inputs);
    }
    if (layout)
        *layout = std::move(drawn);
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage DrawSiteMarker()
{
    constexpr int kSize = 48, kAxis = 24;
    const QRgb white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255), darkCyan = qRgb(0, 128, 128);
    // The arrow's pixels, drawn without smoothing: white must stay pure
    // white to be the transparent colour, and the arrow pure cyan.
    bool shape[kSize][kSize] = {};
    for (int row = 0; row <= 6; ++row) // the head
        for (int c = kAxis - row / 2; c <= kAxis + row / 2; ++c)
            shape[row][c] = true;
    for (int row = 19; row <= 28; ++row) { // the triangle over the centre
        const int half = static_cast<int>(std::lround((row - 19) * 8.0 / 9.0));
        for (int c = kAxis - half; c <= kAxis + half; ++c)
            shape[row][c] = true;
    }
    QImage marker(kSize, kSize, QImage::Format_RGB888);
    marker.fill(white);
    const auto in = [&](int r, int c) {
        return r >= 0 && r < kSize && c >= 0 && c < kSize && shape[r][c];
    };
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (shape[r][c]) {
                // Edges dark so the arrow shows on pale ground as on dark.
                const bool edge = !in(r - 1, c) || !in(r + 1, c) || !in(r, c - 1) || !in(r, c + 1);
                marker.setPixel(c, r, edge ? darkCyan : cyan);
            }
    for (int row = 7; row <= 18; ++row) // the shaft
        marker.setPixel(kAxis, row, darkCyan);
    return marker;
}
