#include "core/maps/Contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <unordered_map>

namespace {

// The shortest turn from a to b, degrees in (-180, 180].
double Turn(double a, double b)
{
    double d = std::remainder(b - a, 360.0);
    return d == -180 ? 180 : d;
}

// Cell edges, each named once for the two cells that share it.
enum Edge { Top, Right, Bottom, Left };

struct Segment
{
    std::int64_t key[2];
    ContourPoint point[2];
};

class Tracer
{
public:
    Tracer(const ContourGrid& grid, const std::vector<double>& levels, bool angular)
        : m_grid(grid), m_angular(angular), m_segments(levels.size())
    {
        for (std::size_t i = 0; i < levels.size(); ++i)
            m_levels.push_back({angular ? Turn(0, levels[i]) : levels[i], static_cast<int>(i)});
        std::sort(m_levels.begin(), m_levels.end());
    }

    std::vector<std::vector<ContourLine>> Trace()
    {
        for (int r = 0; r + 1 < m_grid.rows; ++r)
            for (int c = 0; c + 1 < m_grid.columns; ++c)
                Cell(c, r);
        std::vector<std::vector<ContourLine>> lines;
        for (std::vector<Segment>& segments : m_segments)
            lines.push_back(Join(segments));
        return lines;
    }

private:
    void Cell(int c, int r)
    {
        // Corners clockwise from the top left: a (c, r), b (c+1, r),
        // d (c+1, r+1), e (c, r+1).
        double v[4] = {m_grid.At(c, r), m_grid.At(c + 1, r), m_grid.At(c + 1, r + 1),
                       m_grid.At(c, r + 1)};
        double lo = v[0], hi = v[0];
        for (double x : v) {
            if (std::isnan(x))
                return;
            lo = std::fmin(lo, x), hi = std::fmax(hi, x);
        }
        if (!m_angular || hi - lo < 180) {
            // Within half a turn the shortest turns are the plain differences.
            Levels(c, r, v, lo, hi, 0);
            return;
        }
        // Unwrapped around the cell by the shortest turns; a cell that winds
        // once round (a magnetic pole inside it) has no single value at any
        // point and gives no line.
        for (int i = 1; i < 4; ++i)
            v[i] = v[i - 1] + Turn(v[i - 1], v[i]);
        if (std::fabs(v[3] + Turn(v[3], v[0]) - v[0]) > 1e-9)
            return;
        lo = hi = v[0];
        for (double x : v)
            lo = std::fmin(lo, x), hi = std::fmax(hi, x);
        for (int k = -2; k <= 2; ++k)
            Levels(c, r, v, lo, hi, 360.0 * k);
    }

    // The cell for every level (shifted by `shift`) within lo..hi.
    void Levels(int c, int r, const double v[4], double lo, double hi, double shift)
    {
        auto it = std::lower_bound(m_levels.begin(), m_levels.end(),
                                   std::pair<double, int>(lo - shift, -1));
        for (; it != m_levels.end() && it->first + shift <= hi; ++it)
            Cell(c, r, v, it->first + shift, m_segments[static_cast<std::size_t>(it->second)]);
    }

    void Cell(int c, int r, const double v[4], double level, std::vector<Segment>& out)
    {
        int index = 0;
        for (int i = 0; i < 4; ++i)
            if (v[i] >= level)
                index |= 1 << i;
        if (index == 0 || index == 15)
            return;
        if (index == 5 || index == 10) {
            const bool centreIn = (v[0] + v[1] + v[2] + v[3]) / 4 >= level;
            // The corners cut off on their own are those unlike the centre.
            const bool aAlone = (index == 5) != centreIn;
            if (aAlone) {
                Add(out, c, r, v, level, Left, Top);
                Add(out, c, r, v, level, Right, Bottom);
            } else {
                Add(out, c, r, v, level, Top, Right);
                Add(out, c, r, v, level, Bottom, Left);
            }
            return;
        }
        // Exactly two edges join an inside corner to an outside one.
        Edge crossed[2];
        int n = 0;
        for (int e = Top; e <= Left; ++e) {
            const auto [i, j] = Ends(static_cast<Edge>(e));
            if (((index >> i) & 1) != ((index >> j) & 1))
                crossed[n++] = static_cast<Edge>(e);
        }
        Add(out, c, r, v, level, crossed[0], crossed[1]);
    }

    // The corners (indices into v) at the ends of an edge, in the direction
    // the neighbouring cell sees it too: left to right, top to bottom.
    static std::array<int, 2> Ends(Edge e)
    {
        switch (e) {
        case Top: return {0, 1};
        case Right: return {1, 2};
        case Bottom: return {3, 2};
        case Left: return {0, 3};
        }
        return {0, 1};
    }

    void Add(std::vector<Segment>& out, int c, int r, const double v[4], double level, Edge e1,
             Edge e2)
    {
        Segment s;
        const Edge edges[2] = {e1, e2};
        for (int k = 0; k < 2; ++k) {
            const auto [i, j] = Ends(edges[k]);
            const double t = (level - v[i]) / (v[j] - v[i]);
            const std::int64_t node = static_cast<std::int64_t>(r) * m_grid.columns + c;
            const std::int64_t columns = m_grid.columns;
            switch (edges[k]) {
            case Top:
                s.key[k] = 2 * node;
                s.point[k] = {c + t, double(r)};
                break;
            case Bottom:
                s.key[k] = 2 * (node + columns);
                s.point[k] = {c + t, double(r + 1)};
                break;
            case Left:
                s.key[k] = 2 * node + 1;
                s.point[k] = {double(c), r + t};
                break;
            case Right:
                s.key[k] = 2 * (node + 1) + 1;
                s.point[k] = {double(c + 1), r + t};
                break;
            }
        }
        out.push_back(s);
    }

    static std::vector<ContourLine> Join(const std::vector<Segment>& segments)
    {
        // Each crossed edge belongs to at most two segments, one in each of
        // the cells that share it.
        std::unordered_map<std::int64_t, std::array<int, 2>> atEdge;
        atEdge.reserve(segments.size() * 2);
        for (int i = 0; i < static_cast<int>(segments.size()); ++i)
            for (std::int64_t key : segments[i].key) {
                auto [it, fresh] = atEdge.try_emplace(key, std::array<int, 2>{i, -1});
                if (!fresh)
                    it->second[1] = i;
            }

        std::vector<char> used(segments.size(), 0);
        std::vector<ContourLine> lines;
        const auto follow = [&](int first, int end) {
            // From the segment's end point `end`, onwards through its other end.
            ContourLine line;
            line.points.push_back(segments[first].point[end]);
            const std::int64_t startKey = segments[first].key[end];
            int s = first, from = end;
            while (true) {
                used[s] = 1;
                const int to = 1 - from;
                line.points.push_back(segments[s].point[to]);
                const std::int64_t key = segments[s].key[to];
                if (key == startKey) {
                    line.closed = true;
                    break;
                }
                const std::array<int, 2>& pair = atEdge[key];
                const int next = pair[0] == s ? pair[1] : pair[0];
                if (next < 0 || used[next])
                    break;
                s = next;
                from = segments[next].key[0] == key ? 0 : 1;
            }
            lines.push_back(std::move(line));
        };
        // Open lines first, from an end on the grid's border or at a gap.
        for (int i = 0; i < static_cast<int>(segments.size()); ++i)
            for (int end = 0; end < 2 && !used[i]; ++end)
                if (atEdge[segments[i].key[end]][1] < 0)
                    follow(i, end);
        for (int i = 0; i < static_cast<int>(segments.size()); ++i)
            if (!used[i])
                follow(i, 0);
        return lines;
    }

    const ContourGrid& m_grid;
    const bool m_angular;
    std::vector<std::pair<double, int>> m_levels; // level, index in the caller's order
    std::vector<std::vector<Segment>> m_segments; // per level, in the caller's order
};

} // namespace

std::vector<std::vector<ContourLine>> TraceContours(const ContourGrid& grid,
                                                    const std::vector<double>& levels, bool angular)
{
    return Tracer(grid, levels, angular).Trace();
}

std::vector<ContourPoint> SimplifyLine(const std::vector<ContourPoint>& line, double tolerance)
{
    if (line.size() < 3)
        return line;
    std::vector<char> keep(line.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<int, int>> stack{{0, static_cast<int>(line.size()) - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        const ContourPoint p = line[static_cast<std::size_t>(a)], q = line[static_cast<std::size_t>(b)];
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double length = std::hypot(dx, dy);
        double worst = -1;
        int at = -1;
        for (int i = a + 1; i < b; ++i) {
            const double vx = line[static_cast<std::size_t>(i)].x - p.x;
            const double vy = line[static_cast<std::size_t>(i)].y - p.y;
            const double d = length > 0 ? std::fabs(dx * vy - dy * vx) / length : std::hypot(vx, vy);
            if (d > worst)
                worst = d, at = i;
        }
        if (at >= 0 && worst > tolerance) {
            keep[static_cast<std::size_t>(at)] = 1;
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
    std::vector<ContourPoint> out;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (keep[i])
            out.push_back(line[i]);
    return out;
}
