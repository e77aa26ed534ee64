// How the maps are drawn.
//
// The field is evaluated on a grid of nodes half a pixel apart over the
// plotting frame (core/maps/FieldGrid.h), its contour lines traced by
// marching squares (core/maps/Contours.h), joined into polylines and
// simplified, then drawn antialiased. Values are written along the lines
// where they fit (draw/maps/MapLabels.h); the line is cut under its label.
// Where the lines of an element crowd closer than a few pixels (declination
// near the poles) they are left out, except the emphasised zero line.
//
// The picture reads in black-and-white print: ocean pale, land a shade
// darker with a grey coast, contours dark, the zero lines heavier, the
// magnetic equator red and heaviest.

#include "draw/maps/MapArt.h"

#include "core/maps/Contours.h"
#include "draw/common/PictureFont.h"
#include "draw/maps/LandOutlines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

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

// ---- Lines ------------------------------------------------------------------

// The traced lines of one level in picture coordinates, broken where the
// lines crowd (unless spacing is empty).
void AddLines(std::vector<MapLine>& out, const FieldGrid& grid, const std::vector<ContourLine>& traced,
              double level, LineKind kind, const std::vector<float>& spacing, double minSpacing,
              double tolerance)
{
    const int columns = grid.element.columns, rows = grid.element.rows;
    for (const ContourLine& line : traced) {
        std::vector<ContourPoint> piece;
        const auto flush = [&](bool closed) {
            if (piece.size() >= 2) {
                QPolygonF points;
                for (const ContourPoint& p : SimplifyLine(piece, tolerance))
                    points << QPointF(p.x, p.y);
                out.push_back({points, level, kind, closed});
            }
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
            piece.push_back(grid.ToPicture(p));
        }
        flush(line.closed && !cut);
    }
}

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
    layout.labels = PlaceLabels(
        lines, [&](double value) { return ValueText(value, style); }, g.frame, g.scale, metrics, legend.box);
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
