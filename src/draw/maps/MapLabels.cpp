#include "draw/maps/MapLabels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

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

} // namespace

std::vector<MapLabel> PlaceLabels(const std::vector<MapLine>& lines,
                                  const std::function<QString(double)>& valueText, const QRectF& frame,
                                  double scale, const LabelMetrics& metrics, const QRectF& keepOut)
{
    const double s = scale;
    SegmentIndex index(frame, 8 * s);
    for (std::size_t i = 0; i < lines.size(); ++i)
        index.Add(lines[i].points, static_cast<int>(i),
                  (lines[i].kind == LineKind::Equator ? 1.5 : 1.0) * s);
    LabelPlacer placer(frame, keepOut, metrics, s, index);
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
        placer.Place(line, i, valueText(line.value), spacing, maxStray);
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
