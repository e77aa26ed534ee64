#include "core/solutions/MountingSearch.h"

#include "core/solutions/PlatformAttitude.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <queue>
#include <stdexcept>
#include <tuple>

namespace {

constexpr double kToRadians = M_PI / 180.0;
constexpr int kTenthsPerDegree = 10; // 1 / kMountingStep

// Rounding in a worst signal or an angle is far below this: the bounds'
// slack, so that rounding never drops the box that holds the best.
constexpr double kEqual = 1e-12;

int Tenths(double degrees)
{
    return static_cast<int>(std::lround(degrees * kTenthsPerDegree));
}

double Cosine(const FieldDirection& f, const SensorAxis& a)
{
    return f.forward * a.forward + f.right * a.right + f.down * a.down;
}

double Coordinate(const FieldDirection& f, int k)
{
    return k == 0 ? f.forward : k == 1 ? f.right : f.down;
}

double Component(const SensorAxis& a, int k)
{
    return k == 0 ? a.forward : k == 1 ? a.right : a.down;
}

// A direction and its opposite give the same signal to the last bit
// (SignalOfCosine): each is kept as the one that points down, so that
// directions near each other as lines lie near each other in the tree.
double FoldSign(const FieldDirection& f)
{
    const bool opposite = f.down < 0 || (f.down == 0 && (f.right < 0 || (f.right == 0 && f.forward < 0)));
    return opposite ? -1.0 : 1.0;
}

FieldDirection Turned(const FieldDirection& f, double sign)
{
    return {sign * f.forward + 0.0, sign * f.right + 0.0, sign * f.down + 0.0}; // no -0
}

FieldDirection Folded(const FieldDirection& f)
{
    return Turned(f, FoldSign(f));
}

// The lowest signal within a turn of the field by up to `turn` radians of
// one whose signal is `signal`: as Reach below, the other way.
double Lowered(double signal, double turn)
{
    const double angle = std::asin(std::min(signal, 1.0)) - 2 * turn;
    return angle <= 0 ? 0.0 : std::sin(angle);
}

// The directions in a tree of boxes, each box around half the directions of
// its parent, so that the lowest signal over all of them is found by
// descending only into boxes that could hold a lower one.
class DirectionTree
{
    struct Member
    {
        FieldDirection point; // pointing down; with an attitude box, where it lies at the box's centre
        FieldDirection line;  // with an attitude box: in the line frame, turned with it
    };

public:
    // With an attitude box, each direction stands for every direction the
    // field takes relative to the mounting over the box: the tree is built
    // on where it lies at the box's centre, its boxes grown by how far the
    // field can move from there, and a direction's signal is the lowest over
    // the box (LowestSignal). Directions at the centre are among those, so
    // every bound taken from them alone still holds.
    DirectionTree(const std::vector<FieldDirection>& directions, const AttitudeBox& attitude)
        : m_attitude(attitude), m_level(attitude.Level())
    {
        std::vector<Member> entries;
        entries.reserve(directions.size());
        const PlatformAttitude centre = CentreOf(attitude);
        for (const FieldDirection& f : directions) {
            if (m_level) {
                entries.push_back({Folded(f), {}});
                continue;
            }
            const FieldDirection g = InMountingFrame(f, centre);
            const double sign = FoldSign(g);
            entries.push_back({Turned(g, sign), Turned(f, sign)});
        }
        if (!m_level) {
            m_spread = AttitudeSpread(attitude);
            m_grow = 2 * std::sin(m_spread / 2) + kEqual;
        }
        // One order for one set, whatever order it came in; a direction
        // given again (the same line twice, a line and its reverse) is kept
        // once. Directions a hair apart stay apart: every value the search
        // gives is then a real direction's, and the tree keeps a crowd of
        // them from costing more than its nearest few.
        const auto key = [](const Member& e) { return std::make_tuple(e.point.forward, e.point.right, e.point.down); };
        std::sort(entries.begin(), entries.end(), [&](const Member& a, const Member& b) { return key(a) < key(b); });
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [&](const Member& a, const Member& b) { return key(a) == key(b); }),
                      entries.end());
        if (!entries.empty()) {
            m_nodes.reserve(2 * entries.size() / kLeafSize + 1);
            Build(entries, 0, static_cast<std::uint32_t>(entries.size()));
        }
        m_points.reserve(entries.size());
        for (const Member& e : entries) {
            m_points.push_back(e.point);
            if (!m_level)
                m_lines.push_back(e.line);
        }
    }

    // The signal of direction i at the axis: over the attitude box, if any,
    // with how far the axis may turn with the field still crossing the plane
    // across it where that signal is 0.
    // A value at or above `ceiling` may stand for any such (it cannot lower
    // what is sought).
    double SignalOf(std::uint32_t i, const SensorAxis& axis, double floor, double ceiling, double& crossing) const
    {
        crossing = 0;
        return m_level ? SignalAt(m_points[i], axis)
                       : LowestSignal(m_lines[i], axis, m_attitude, floor, &crossing, ceiling);
    }

    // The directions, each once, each pointing down.
    const std::vector<FieldDirection>& Points() const { return m_points; }

    // The lowest SignalAt the axis over the directions, 1 for none: exact
    // when it is floor or more, else some value below floor and no lower
    // than the lowest. Where it is 0 for a field crossing the plane across
    // the axis within the attitude box, `crossing` receives how far the axis
    // may turn with it still crossing (every axis that near has 0 too).
    double Worst(const SensorAxis& axis, double floor, double* crossing = nullptr) const
    {
        if (crossing)
            *crossing = 0;
        double worst = 1.0;
        if (m_nodes.empty())
            return worst;
        struct Entry
        {
            std::int32_t node;
            double bound;
        };
        Entry stack[2 * kMaxDepth + 2];
        int top = 0;
        stack[top++] = {0, LowerBound(m_nodes[0], axis)};
        while (top > 0) {
            const Entry entry = stack[--top];
            if (entry.bound >= worst)
                continue;
            const Node& node = m_nodes[static_cast<std::size_t>(entry.node)];
            if (node.left < 0) {
                for (std::uint32_t i = node.begin; i < node.end; ++i) {
                    // Over the box a direction moves by no more than the
                    // spread: one whose signal at the box's centre keeps it
                    // above the lowest so far is passed over.
                    if (!m_level && Lowered(SignalAt(m_points[i], axis), m_spread) >= worst)
                        continue;
                    double across = 0;
                    const double value = SignalOf(i, axis, floor, worst, across);
                    if (value < worst) {
                        worst = value;
                        if (crossing && worst == 0)
                            *crossing = across;
                        if (worst < floor)
                            return worst;
                    }
                }
                continue;
            }
            // The more promising child on top, so that it is opened first.
            Entry a{node.left, LowerBound(m_nodes[static_cast<std::size_t>(node.left)], axis)};
            Entry b{node.right, LowerBound(m_nodes[static_cast<std::size_t>(node.right)], axis)};
            if (a.bound < b.bound)
                std::swap(a, b);
            if (a.bound < worst)
                stack[top++] = a;
            if (b.bound < worst)
                stack[top++] = b;
        }
        return worst;
    }

    // Calls visit(direction) for the directions whose |cos B| with the axis
    // is below `limit`, those near the plane across the axis; of a node
    // wholly among them whose box spans no more than `small`, only for its
    // first. Stops when visit returns false.
    // @return whether every node was looked at
    template <class Visit>
    bool NearPlane(const SensorAxis& axis, double limit, double small, Visit visit) const
    {
        if (m_nodes.empty())
            return true;
        std::int32_t stack[kMaxDepth + 2];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[static_cast<std::size_t>(stack[--top])];
            const auto [nearest, farthest] = CosineRange(node, axis);
            if (nearest >= limit)
                continue;
            if (farthest < limit && node.span <= small) {
                if (!visit(m_points[node.begin]))
                    return false;
                continue;
            }
            if (node.left < 0) {
                for (std::uint32_t i = node.begin; i < node.end; ++i)
                    if (std::fabs(Cosine(m_points[i], axis)) < limit && !visit(m_points[i]))
                        return false;
                continue;
            }
            stack[top++] = node.left;
            stack[top++] = node.right;
        }
        return true;
    }

private:
    static constexpr std::uint32_t kLeafSize = 32;
    static constexpr int kMaxDepth = 40; // halving 2^32 directions down to leaves takes 30

    struct Node
    {
        double lo[3], hi[3]; // the box around the directions begin..end
        double span;         // its diagonal
        std::uint32_t begin, end;
        std::int32_t left = -1, right = -1;
    };

    std::int32_t Build(std::vector<Member>& entries, std::uint32_t begin, std::uint32_t end)
    {
        const auto index = static_cast<std::int32_t>(m_nodes.size());
        Node node{};
        node.begin = begin;
        node.end = end;
        for (int k = 0; k < 3; ++k) {
            node.lo[k] = node.hi[k] = Coordinate(entries[begin].point, k);
            for (std::uint32_t i = begin + 1; i < end; ++i) {
                node.lo[k] = std::min(node.lo[k], Coordinate(entries[i].point, k));
                node.hi[k] = std::max(node.hi[k], Coordinate(entries[i].point, k));
            }
        }
        node.span = std::hypot(node.hi[0] - node.lo[0], node.hi[1] - node.lo[1], node.hi[2] - node.lo[2]);
        m_nodes.push_back(node);
        if (end - begin <= kLeafSize)
            return index;
        int widest = 0;
        for (int k = 1; k < 3; ++k)
            if (node.hi[k] - node.lo[k] > node.hi[widest] - node.lo[widest])
                widest = k;
        const std::uint32_t middle = begin + (end - begin) / 2;
        const auto less = [&](const Member& a, const Member& b) {
            return Coordinate(a.point, widest) < Coordinate(b.point, widest);
        };
        std::nth_element(entries.begin() + begin, entries.begin() + middle, entries.begin() + end, less);
        const std::int32_t left = Build(entries, begin, middle);
        const std::int32_t right = Build(entries, middle, end);
        m_nodes[static_cast<std::size_t>(index)].left = left;
        m_nodes[static_cast<std::size_t>(index)].right = right;
        return index;
    }

    // No direction in the node gives a signal below this. Over the node's
    // box the scalar product with the axis runs between the sums of the
    // smaller and of the larger of each component's products at the box's
    // faces; the signal, which rises with |cos B| up to 45 degrees and falls
    // beyond, is lowest at an end of that range.
    double LowerBound(const Node& node, const SensorAxis& axis) const
    {
        const auto [nearest, farthest] = CosineRange(node, axis, m_grow);
        return std::min(SignalOfCosine(nearest), SignalOfCosine(farthest)) - kEqual;
    }

    // The range of |cos B| over the node's box, a hair wider than rounding
    // could make it.
    static std::pair<double, double> CosineRange(const Node& node, const SensorAxis& axis, double grow = 0)
    {
        double low = 0, high = 0;
        for (int k = 0; k < 3; ++k) {
            const double a = Component(axis, k) * (node.lo[k] - grow), b = Component(axis, k) * (node.hi[k] + grow);
            low += std::min(a, b);
            high += std::max(a, b);
        }
        double nearest = 0;
        if (low >= 0)
            nearest = low;
        else if (high <= 0)
            nearest = -high;
        return {std::max(0.0, nearest - kEqual), std::min(1.0, std::max(-low, high) + kEqual)};
    }

    AttitudeBox m_attitude;
    bool m_level = true;
    double m_spread = 0; // radians: how far a direction can move over the box
    double m_grow = 0;   // how far each coordinate of a direction can move over it
    std::vector<FieldDirection> m_points;
    std::vector<FieldDirection> m_lines; // with an attitude box
    std::vector<Node> m_nodes;
};

// The lattice in whole steps: tilt tiltFrom..tiltTo times `unit` tenths of
// a degree, and so the rotation.
struct Grid
{
    int unit;
    int tiltFrom, tiltTo, rotationFrom, rotationTo;

    double Tilt(int i) const { return static_cast<double>(i * unit) / kTenthsPerDegree; }
    double Rotation(int j) const { return static_cast<double>(j * unit) / kTenthsPerDegree; }
};

bool MakeGrid(const MountingLattice& lattice, Grid& grid)
{
    const double unit = lattice.step * kTenthsPerDegree;
    const auto within = [](double from, double to, double limit) {
        return std::isfinite(from) && std::isfinite(to) && -limit <= from && from <= to && to <= limit;
    };
    if (!std::isfinite(unit) || unit < 0.5 || std::fabs(unit - std::round(unit)) > 1e-6 ||
        !within(lattice.tiltMin, lattice.tiltMax, 90) || !within(lattice.rotationMin, lattice.rotationMax, 180) ||
        !ValidAttitudeBox(lattice.attitude))
        return false;
    grid.unit = static_cast<int>(std::lround(unit));
    // Whole steps within the range, a range's end counted in when it lies
    // on the lattice up to rounding.
    const auto first = [&](double from) { return static_cast<int>(std::ceil(from * kTenthsPerDegree / grid.unit - 1e-6)); };
    const auto last = [&](double to) { return static_cast<int>(std::floor(to * kTenthsPerDegree / grid.unit + 1e-6)); };
    grid.tiltFrom = first(lattice.tiltMin);
    grid.tiltTo = last(lattice.tiltMax);
    grid.rotationFrom = first(lattice.rotationMin);
    grid.rotationTo = last(lattice.rotationMax);
    return grid.tiltFrom <= grid.tiltTo && grid.rotationFrom <= grid.rotationTo;
}

// The highest worst signal within a turn of the axis by up to `turn`
// radians from a mounting whose worst signal is `worst`. A line's signal is
// |sin 2B| = cos 2d, d the distance of B from 45 or 135 degrees, and B moves
// no farther than the axis turns; the worst direction at the mounting can
// thus reach no more than sin(asin(worst) + 2 turn), and 1 once that passes
// a right angle. Near a best of 1 this is far tighter than a bound linear in
// the turn: the rings of perfect mountings at the magnetic equator and
// poles are then not traced point by point.
double Reach(double worst, double turn)
{
    const double angle = std::asin(std::min(worst, 1.0)) + 2 * turn;
    return angle >= M_PI / 2 ? 1.0 : std::sin(angle);
}

// The worst signal at a box's centre below which the box can reach no more
// than `limit`: the inverse of Reach.
double Condemning(double limit, double turn)
{
    if (limit >= 1.0)
        return 2.0; // every value
    const double angle = std::asin(std::max(limit, 0.0)) - 2 * turn;
    return angle <= 0 ? 0.0 : std::sin(angle);
}

// Mountings t0..t1 by r0..r1 (lattice steps, bounds inclusive), with the
// worst signal at their centre (exact, or where a look at some directions
// sufficed, a value above it that shows what was asked) and a bound on it
// anywhere inside.
struct Box
{
    int t0, t1, r0, r1;
    int tc, rc;
    double value, bound;
    bool exact;

    bool Single() const { return t0 == t1 && r0 == r1; }
    double Count() const { return static_cast<double>(t1 - t0 + 1) * (r1 - r0 + 1); }
};

// PlainerMounting's rule as a key, smaller for the plainer, in tenths of a
// degree: the lowest key of any mounting in tilts t0..t1 by rotations
// r0..r1, which for a single mounting is its own. Each part is the least the
// box holds, so no mounting of the box has a smaller key.
auto Plainness(int t0, int t1, int r0, int r1)
{
    const auto nearest = [](int lo, int hi) { return lo <= 0 && hi >= 0 ? 0 : std::min(std::abs(lo), std::abs(hi)); };
    return std::make_tuple(nearest(t0, t1) + nearest(r0, r1), t1 < 0, r1 < 0, nearest(t0, t1));
}

// Where the field is level, at the magnetic equator, the directions of a
// plan's lines at every heading (its turns, its tie-lines) crowd along the
// level circle of the platform's frame; no plane across an axis escapes
// them: it meets that circle, and near where it meets it lies some
// direction. A few directions never crowd so, and are left out.
class LevelCircle
{
public:
    explicit LevelCircle(const std::vector<FieldDirection>& points)
    {
        if (points.size() < kFewest)
            return;
        // Each slice of the circle (a line: once round is pi) gets the
        // farthest its points lie from the nearest direction, as far as the
        // directions tell: a point at an angle t along the circle from where
        // a direction stands at a height h above it is no farther than
        // h + t from it. That envelope of cones, carried from every
        // direction to the next either way (twice round, so that it wraps),
        // is highest where the cones of two neighbours meet or at a slice's
        // edge.
        struct Foot
        {
            double theta, height;
        };
        std::vector<Foot> feet;
        feet.reserve(points.size());
        for (const FieldDirection& f : points) {
            const double x = Dot(f, m_u), y = Dot(f, m_v);
            double theta = std::atan2(y, x);
            if (theta < 0)
                theta += M_PI;
            feet.push_back({theta >= M_PI ? 0.0 : theta, std::atan2(std::fabs(Dot(f, m_pole)), std::hypot(x, y))});
        }
        std::sort(feet.begin(), feet.end(), [](const Foot& a, const Foot& b) { return a.theta < b.theta; });
        const std::size_t n = feet.size();
        const auto gap = [&](std::size_t i) { // from foot i on to the next
            return i + 1 < n ? feet[i + 1].theta - feet[i].theta : feet[0].theta + M_PI - feet[i].theta;
        };
        std::vector<double> left(n), right(n);
        for (std::size_t i = 0; i < n; ++i)
            left[i] = right[i] = feet[i].height;
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < n; ++i)
                left[(i + 1) % n] = std::min(left[(i + 1) % n], left[i] + gap(i));
            for (std::size_t i = n; i-- > 0;)
                right[i] = std::min(right[i], right[(i + 1) % n] + gap(i));
        }
        std::vector<double> reach(kSlices, 0.0);
        const double width = M_PI / kSlices;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = left[i], b = right[(i + 1) % n], length = gap(i);
            const double t = std::clamp((b - a + length) / 2, 0.0, length);
            double& slice = reach[Slice(feet[i].theta + t)];
            slice = std::max(slice, std::min(a + t, b + length - t));
        }
        // The slices' edges, each in the gap that holds it (before the first
        // foot, the one that wraps).
        for (std::size_t k = 0, next = 0; k < kSlices; ++k) {
            const double edge = k * width;
            while (next < n && feet[next].theta <= edge)
                ++next;
            const std::size_t i = next == 0 ? n - 1 : next - 1;
            const double t = next == 0 ? edge + M_PI - feet[i].theta : edge - feet[i].theta;
            const double value = std::min(left[i] + t, right[(i + 1) % n] + gap(i) - t);
            reach[k] = std::max(reach[k], value);
            reach[(k + kSlices - 1) % kSlices] = std::max(reach[(k + kSlices - 1) % kSlices], value);
        }
        // The highest of every run of 2^k slices, round the circle.
        m_highest.push_back(reach);
        for (std::size_t run = 1; 2 * run <= kSlices; run *= 2) {
            const std::vector<double>& shorter = m_highest.back();
            std::vector<double> longer(kSlices);
            for (std::size_t i = 0; i < kSlices; ++i)
                longer[i] = std::max(shorter[i], shorter[(i + run) % kSlices]);
            m_highest.push_back(std::move(longer));
        }
    }

    // A bound, radians, on how far from every direction the plane across
    // the axis of any mounting within `turn` of the axis c can keep. That
    // plane meets the circle where the circle's azimuth about its axis is a
    // right angle from the mounting axis's; over the axes within turn of c
    // that azimuth spreads by asin(sin turn / sin rho) either side of c's,
    // rho the angle between c and the circle's axis, and by all of it where
    // the turn reaches that axis.
    double Clearance(const SensorAxis& c, double turn) const
    {
        if (m_highest.empty())
            return M_PI / 2;
        const FieldDirection axis{c.forward, c.right, c.down};
        const double x = Dot(axis, m_u), y = Dot(axis, m_v);
        const double rho = std::atan2(std::hypot(x, y), std::fabs(Dot(axis, m_pole)));
        const double spread = turn >= rho ? M_PI / 2 : std::asin(std::min(1.0, std::sin(turn) / std::sin(rho)));
        // The slices from the one before the spread's start to the one after
        // its end.
        const double slices = 2 * spread / (M_PI / kSlices) + 3;
        if (spread >= M_PI / 2 || slices >= kSlices)
            return m_highest.back()[0] + kEqual;
        const std::size_t count = static_cast<std::size_t>(slices);
        const std::size_t first = (Slice(std::atan2(y, x) + M_PI / 2 - spread) + kSlices - 1) % kSlices;
        std::size_t level = 0;
        while ((std::size_t{2} << level) <= count)
            ++level;
        const std::vector<double>& runs = m_highest[level];
        return std::max(runs[first], runs[(first + count - (std::size_t{1} << level)) % kSlices]) + kEqual;
    }

private:
    static constexpr std::size_t kSlices = 4096;
    static constexpr std::size_t kFewest = 256;

    static double Dot(const FieldDirection& a, const FieldDirection& b)
    {
        return a.forward * b.forward + a.right * b.right + a.down * b.down;
    }

    // The slice of an azimuth, radians, any value.
    static std::size_t Slice(double azimuth)
    {
        double t = std::fmod(azimuth, M_PI);
        if (t < 0)
            t += M_PI;
        return std::min(kSlices - 1, static_cast<std::size_t>(t / M_PI * kSlices));
    }

    // The circle's axis, and two axes across it: down, forward and right.
    const FieldDirection m_pole{0, 0, 1}, m_u{1, 0, 0}, m_v{0, 1, 0};
    std::vector<std::vector<double>> m_highest; // [k][i]: the highest bound of slices i..i + 2^k - 1
};

class Search
{
public:
    Search(int sensorType, const DirectionTree& directions, const Grid& grid, const SearchProgress& progress)
        : m_sensor(sensorType), m_directions(directions), m_level(directions.Points()), m_grid(grid),
          m_progress(progress)
    {
        // The angle between the axes of two mountings, from the form of
        // SensorAxisOf, (sin t, sin r cos t, cos r cos t): its cosine is
        // sin t1 sin t2 + cos t1 cos t2 cos(r1 - r2).
        for (int i = grid.tiltFrom; i <= grid.tiltTo; ++i) {
            const double t = grid.Tilt(i) * kToRadians;
            m_sinTilt.push_back(std::sin(t));
            m_cosTilt.push_back(std::cos(t));
        }
        for (int d = 0; d <= grid.rotationTo - grid.rotationFrom; ++d)
            m_cosTurn.push_back(std::cos(grid.Rotation(d) * kToRadians));
        m_total = Whole().Count();
    }

    // The whole lattice, its centre's value exact.
    Box Whole() const
    {
        return {m_grid.tiltFrom, m_grid.tiltTo, m_grid.rotationFrom, m_grid.rotationTo, 0, 0, 0, 0, false};
    }

    // The box with its bound and its centre's worst signal: exact where that
    // reaches `wanted` and leaves the box a chance of reaching `keep`; else
    // some value above it that shows it does not.
    Box Make(int t0, int t1, int r0, int r1, double keep, double wanted)
    {
        Box b{t0, t1, r0, r1, t0 + (t1 - t0) / 2, r0 + (r1 - r0) / 2, 0, 0, false};
        const double turn = b.Single() ? 0.0 : Turn(b);
        const double floor = b.Single() ? wanted : std::max(wanted, Condemning(keep - kEqual, turn));
        const SensorAxis axis = Axis(b.tc, b.rc);
        double crossing = 0;
        b.value = m_directions.Worst(axis, floor, &crossing);
        b.exact = b.value >= floor;
        b.bound = b.Single() ? b.value : std::min(1.0, Reach(b.value, turn) + kEqual);
        // A field that crosses the plane across the centre's axis farther
        // than any axis of the box turns crosses every one of theirs.
        if (!b.Single() && b.value == 0 && crossing > turn)
            b.bound = 0;
        if (!b.Single() && b.bound >= keep) {
            const double clearance = m_level.Clearance(axis, turn);
            if (clearance < M_PI / 4)
                b.bound = std::min(b.bound, std::sin(2 * clearance) + kEqual);
        }
        if (!b.Single() && b.bound >= keep) {
            const double clearance = PlaneClearance(axis, turn, std::asin(std::clamp(keep, 0.0, 1.0)) / 2);
            if (clearance < M_PI / 4)
                b.bound = std::min(b.bound, std::sin(2 * clearance) + kEqual);
        }
        if (++m_looks % kLooksBetweenReports == 0 && m_progress)
            m_progress(m_share + m_weight * std::min(1.0, m_settled / m_total));
        return b;
    }

    // The two halves of a box, across the side along which the axis turns
    // farther.
    std::pair<std::array<int, 4>, std::array<int, 4>> Halves(const Box& b) const
    {
        const double tiltSpan = b.t1 - b.t0;
        const double rotationSpan = (b.r1 - b.r0) * m_cosTilt[static_cast<std::size_t>(NearestLevel(b) - m_grid.tiltFrom)];
        if (b.r0 == b.r1 || (b.t0 != b.t1 && tiltSpan >= rotationSpan))
            return {{b.t0, b.tc, b.r0, b.r1}, {b.tc + 1, b.t1, b.r0, b.r1}};
        return {{b.t0, b.t1, b.r0, b.rc}, {b.t0, b.t1, b.rc + 1, b.r1}};
    }

    SensorAxis Axis(int t, int r) const { return SensorAxisOf(m_sensor, m_grid.Tilt(t), m_grid.Rotation(r)); }

    // What share of the search a pass stands for, and the mountings it has
    // settled (dropped, or looked at one by one).
    void BeginPass(double share, double weight)
    {
        m_share = share;
        m_weight = weight;
        m_settled = 0;
    }
    void Settled(const Box& b) { m_settled += b.Count(); }

    const Grid& Lattice() const { return m_grid; }

private:
    static constexpr long kLooksBetweenReports = 64;

    // A bound, radians, on how far from every direction the plane across
    // the axis of any mounting within `turn` of the axis c can keep, and so
    // on how far its worst direction can lie from the dead zones. Where the
    // directions crowd about the sphere this is far below what the box's
    // centre gives: the plane of any such axis meets the plane across c on
    // a line at some angle phi along it, and a point of the latter at an
    // angle x from that line lies within turn |sin(x - phi)| of the former.
    // A direction at a height h above the plane across c and at an angle
    // theta along it thus lies within h + turn |theta - phi| of the tilted
    // plane; for every phi the nearest pair of directions either side of it
    // bounds the clearance, and the widest such gap bounds it for all.
    // Directions higher than `limit` cannot bring the bound below it and
    // are left out, and so is any of a small crowd but one.
    double PlaneClearance(const SensorAxis& c, double turn, double limit)
    {
        // Two axes across c.
        const int least = std::fabs(c.forward) <= std::fabs(c.right) && std::fabs(c.forward) <= std::fabs(c.down)
                              ? 0
                              : std::fabs(c.right) <= std::fabs(c.down) ? 1 : 2;
        const double e[3] = {least == 0 ? 1.0 : 0.0, least == 1 ? 1.0 : 0.0, least == 2 ? 1.0 : 0.0};
        const double cv[3] = {c.forward, c.right, c.down};
        double u[3] = {cv[1] * e[2] - cv[2] * e[1], cv[2] * e[0] - cv[0] * e[2], cv[0] * e[1] - cv[1] * e[0]};
        const double length = std::hypot(u[0], u[1], u[2]);
        for (double& x : u)
            x /= length;
        const double v[3] = {cv[1] * u[2] - cv[2] * u[1], cv[2] * u[0] - cv[0] * u[2], cv[0] * u[1] - cv[1] * u[0]};

        m_band.clear();
        const bool whole = m_directions.NearPlane(c, std::sin(limit), kCrowd, [&](const FieldDirection& f) {
            if (m_band.size() >= kMaxBand)
                return false;
            const double x = f.forward * u[0] + f.right * u[1] + f.down * u[2];
            const double y = f.forward * v[0] + f.right * v[1] + f.down * v[2];
            double theta = std::atan2(y, x); // a line: theta and theta + pi are one
            if (theta < 0)
                theta += M_PI;
            if (theta >= M_PI)
                theta = 0;
            m_band.push_back({theta, std::asin(std::min(1.0, std::fabs(Cosine(f, c))))});
            return true;
        });
        if (!whole || m_band.empty())
            return M_PI / 2;
        // Of many, the lowest in each of some slices of the circle, twice as
        // many as there are directions (up to kBins): slices come in order,
        // and most hold one direction or none.
        if (m_band.size() > 16) {
            std::size_t bins = 64;
            while (bins < 2 * m_band.size() && bins < kBins)
                bins *= 2;
            m_bins.assign(bins, {0.0, M_PI});
            for (const BandPoint& p : m_band) {
                BandPoint& bin = m_bins[std::min(bins - 1, static_cast<std::size_t>(p.theta / M_PI * bins))];
                if (p.height < bin.height)
                    bin = p;
            }
            m_band.clear();
            for (const BandPoint& bin : m_bins)
                if (bin.height < M_PI)
                    m_band.push_back(bin);
        } else {
            std::sort(m_band.begin(), m_band.end(),
                      [](const BandPoint& a, const BandPoint& b) { return a.theta < b.theta; });
        }
        // The lower envelope of the cones h + turn |theta - phi| around the
        // circle (a line: once round is pi), carried from either side to
        // every direction (twice round, so that it wraps), then its highest
        // point in each gap between two.
        const std::size_t n = m_band.size();
        m_gaps.resize(n); // from each direction on to the next
        for (std::size_t i = 0; i + 1 < n; ++i)
            m_gaps[i] = turn * (m_band[i + 1].theta - m_band[i].theta);
        m_gaps[n - 1] = turn * (m_band[0].theta + M_PI - m_band[n - 1].theta);
        m_left.resize(n);
        m_right.resize(n);
        double lowest = M_PI;
        for (std::size_t i = 0; i < n; ++i) {
            m_left[i] = m_right[i] = m_band[i].height;
            lowest = std::min(lowest, m_band[i].height);
        }
        for (int round = 0; round < 2; ++round) {
            double carried = m_left[n - 1] + m_gaps[n - 1];
            for (std::size_t i = 0; i < n; ++i) {
                m_left[i] = std::min(m_left[i], carried);
                carried = m_left[i] + m_gaps[i];
            }
            carried = m_right[0] + m_gaps[n - 1];
            for (std::size_t i = n; i-- > 0;) {
                m_right[i] = std::min(m_right[i], carried);
                carried = m_right[i] + (i > 0 ? m_gaps[i - 1] : m_gaps[n - 1]);
            }
        }
        double widest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = m_left[i], b = m_right[i + 1 < n ? i + 1 : 0], gap = m_gaps[i];
            widest = std::max(widest, std::min({a + gap, b + gap, (a + b + gap) / 2}));
        }
        widest = std::min(widest, lowest + turn);
        return widest + kEqual;
    }

    struct BandPoint
    {
        double theta, height; // radians along the plane across the axis, and off it
    };
    static constexpr double kCrowd = 0.002;     // radians
    static constexpr std::size_t kMaxBand = 1 << 16;
    static constexpr std::size_t kBins = 1024;
    std::vector<BandPoint> m_band, m_bins;
    std::vector<double> m_left, m_right, m_gaps;

    // The tilt of the box nearest to level, where a turn of the rotation
    // moves the axis farthest.
    int NearestLevel(const Box& b) const { return b.t0 <= 0 && b.t1 >= 0 ? 0 : (b.t0 > 0 ? b.t0 : b.t1); }

    // How far, radians, the axis of any mounting of the box lies from that
    // of its centre: the largest angle to a corner. Along an edge of fixed
    // tilt the cosine of the angle falls with the rotation's distance from
    // the centre's; along an edge of fixed rotation it is a sinusoid of the
    // tilt whose trough lies beyond -90..90 while the rotations differ by no
    // more than 90 degrees; within the box no point is farther than its
    // edge. Beyond that, two axes as lines are never more than a right angle
    // apart.
    double Turn(const Box& b) const
    {
        if (std::max(b.rc - b.r0, b.r1 - b.rc) * m_grid.unit > 90 * kTenthsPerDegree)
            return M_PI / 2;
        const std::size_t c = static_cast<std::size_t>(b.tc - m_grid.tiltFrom);
        double nearest = 1.0;
        for (int t : {b.t0, b.t1})
            for (int r : {b.r0, b.r1}) {
                const std::size_t k = static_cast<std::size_t>(t - m_grid.tiltFrom);
                const double cosine = m_sinTilt[c] * m_sinTilt[k] +
                                      m_cosTilt[c] * m_cosTilt[k] * m_cosTurn[static_cast<std::size_t>(std::abs(r - b.rc))];
                nearest = std::min(nearest, cosine);
            }
        return std::acos(std::max(-1.0, nearest)) + kEqual;
    }

    int m_sensor;
    const DirectionTree& m_directions;
    const LevelCircle m_level;
    Grid m_grid;
    const SearchProgress& m_progress;
    std::vector<double> m_sinTilt, m_cosTilt, m_cosTurn;
    long m_looks = 0;
    double m_total = 1, m_settled = 0, m_share = 0, m_weight = 1;
};

// The best worst signal found, within `gap` of the best on the lattice: the
// boxes with the highest bounds are opened until none could beat it by more.
double BestValue(Search& search, bool exact)
{
    // How far below the best there the best found may stay: on a fine
    // lattice what the rule allows less the room the choice of the plainest
    // takes, and no more than kSearchClearance.
    const auto gapBelow = [exact](double best) {
        if (exact)
            return 0.0;
        const double clearance = std::asin(std::min(best, 1.0)) / 2 + kSearchClearance * kToRadians;
        return std::min(kSearchTolerance - kEqualSignal, (clearance >= M_PI / 4 ? 1.0 : std::sin(2 * clearance)) - best);
    };
    // Among equal bounds the better centre first: it reaches a best of 1 sooner.
    const auto lowerBound = [](const Box& a, const Box& b) {
        return a.bound < b.bound || (a.bound == b.bound && a.value < b.value);
    };
    std::priority_queue<Box, std::vector<Box>, decltype(lowerBound)> open(lowerBound);
    const Box whole = search.Whole();
    const Box root = search.Make(whole.t0, whole.t1, whole.r0, whole.r1, -1.0, -1.0);
    double best = root.value;
    if (!root.Single())
        open.push(root);
    double gap = gapBelow(best);
    while (!open.empty() && open.top().bound > best + gap) {
        const Box box = open.top();
        open.pop();
        const auto halves = search.Halves(box);
        for (const auto& half : {halves.first, halves.second}) {
            const Box child = search.Make(half[0], half[1], half[2], half[3], best + gap, best);
            if (child.exact && child.value > best) {
                best = child.value;
                gap = gapBelow(best);
            }
            if (!child.Single() && child.bound > best + gap)
                open.push(child);
            else
                search.Settled(child);
        }
    }
    return best;
}

// The plainest mounting whose worst signal reaches target. Boxes are opened
// plainest first, so the first single mounting reached is the answer.
Box PlainestReaching(Search& search, double target)
{
    const int unit = search.Lattice().unit;
    const auto plainness = [unit](const Box& b) { return Plainness(b.t0 * unit, b.t1 * unit, b.r0 * unit, b.r1 * unit); };
    const auto plainer = [&](const Box& a, const Box& b) { return plainness(b) < plainness(a); };
    std::priority_queue<Box, std::vector<Box>, decltype(plainer)> open(plainer);
    const Box whole = search.Whole();
    open.push(search.Make(whole.t0, whole.t1, whole.r0, whole.r1, target, target));
    while (!open.empty()) {
        const Box box = open.top();
        open.pop();
        if (box.Single() && box.value >= target)
            return box;
        if (box.Single())
            continue;
        const auto halves = search.Halves(box);
        for (const auto& half : {halves.first, halves.second}) {
            const Box child = search.Make(half[0], half[1], half[2], half[3], target, target);
            if (child.bound >= target)
                open.push(child);
            else
                search.Settled(child);
        }
    }
    throw std::logic_error("no mounting reaches the best found"); // the best's own mounting does
}

} // namespace

bool PlainerMounting(const Mounting& a, const Mounting& b)
{
    const int ta = Tenths(a.tilt), ra = Tenths(a.rotation), tb = Tenths(b.tilt), rb = Tenths(b.rotation);
    return Plainness(ta, ta, ra, ra) < Plainness(tb, tb, rb, rb);
}

bool ValidLattice(const MountingLattice& lattice)
{
    Grid grid{};
    return MakeGrid(lattice, grid);
}

MountingLattice MountLattice(double step, const AttitudeBox& attitude)
{
    MountingLattice lattice;
    lattice.step = step;
    lattice.attitude = attitude;
    const double turns = 180.0 / step;
    if (!(std::fabs(turns - std::round(turns)) < 1e-9)) {
        // A mounting's mirror (tilt negated, rotation turned by 180 degrees)
        // is then off the lattice: look at every rotation.
        lattice.rotationMin = -180;
        lattice.rotationMax = 180;
    }
    return lattice;
}

std::vector<FieldDirection> LineDirections(const std::vector<SurveyLine>& lines)
{
    std::vector<FieldDirection> directions;
    directions.reserve(2 * lines.size());
    for (const SurveyLine& line : lines) {
        // A line and its reverse are one line flown both ways: one heading
        // for both, so that they give the same directions.
        double heading = std::fmod(line.heading, 180.0);
        if (heading < 0)
            heading += 180.0;
        if (heading >= 180.0)
            heading = 0; // -1e-300 + 180 rounds to 180
        const FieldDirection field = FieldInLineFrame(line.declination, line.inclination, heading + 0.0);
        directions.push_back(field);
        directions.push_back(Reversed(field));
    }
    return directions;
}

double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<FieldDirection>& directions)
{
    const SensorAxis axis = SensorAxisOf(sensorType, mounting.tilt, mounting.rotation);
    double worst = 1.0;
    for (const FieldDirection& field : directions)
        worst = std::min(worst, SignalAt(field, axis));
    return worst;
}

double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<FieldDirection>& directions,
                   const AttitudeBox& attitude)
{
    const SensorAxis axis = SensorAxisOf(sensorType, mounting.tilt, mounting.rotation);
    double worst = 1.0;
    for (const FieldDirection& field : directions)
        worst = std::min(worst, LowestSignal(field, axis, attitude));
    return worst;
}

double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<SurveyLine>& lines)
{
    const SensorAxis axis = SensorAxisOf(sensorType, mounting.tilt, mounting.rotation);
    double worst = 1.0;
    for (const SurveyLine& line : lines)
        worst = std::min(worst, SignalOnLine(line.declination, line.inclination, axis, line.heading).Worst());
    return worst;
}

MountingChoice SearchMounting(int sensorType, const std::vector<FieldDirection>& directions,
                              const MountingLattice& lattice, const SearchProgress& progress)
{
    Grid grid{};
    if (!MakeGrid(lattice, grid))
        throw std::invalid_argument("a lattice of mountings without mountings or beyond the limits");
    if (sensorType == kOrlanSensor)
        grid.tiltFrom = grid.tiltTo = 0; // it turns by its rotation only
    const DirectionTree tree(directions, lattice.attitude);
    Search search(sensorType, tree, grid, progress);

    const bool exact = grid.unit >= Tenths(kExactLatticeStep);
    search.BeginPass(0.0, 0.5);
    const double best = BestValue(search, exact);
    search.BeginPass(0.5, 0.5);
    const Box choice = PlainestReaching(search, best - kEqualSignal);

    MountingChoice answer;
    answer.mounting = {grid.Tilt(choice.tc), grid.Rotation(choice.rc)};
    answer.worstSignal = tree.Worst(search.Axis(choice.tc, choice.rc), -1.0);
    answer.bestFound = best;
    return answer;
}

MountingChoice FindBestMounting(int sensorType, const std::vector<SurveyLine>& lines,
                                const SearchProgress& progress)
{
    return FindBestMounting(sensorType, lines, MountingLattice{}, progress);
}

MountingChoice FindBestMounting(int sensorType, const std::vector<SurveyLine>& lines, const MountingLattice& lattice,
                                const SearchProgress& progress)
{
    MountingChoice choice = SearchMounting(sensorType, LineDirections(lines), lattice, progress);
    if (lattice.attitude.Level()) {
        choice.worstSignal = WorstSignal(sensorType, choice.mounting, lines);
    } else {
        const SensorAxis axis = SensorAxisOf(sensorType, choice.mounting.tilt, choice.mounting.rotation);
        double worst = 1.0;
        for (const SurveyLine& line : lines)
            worst = std::min(
                worst, SignalOnLine(line.declination, line.inclination, axis, line.heading, lattice.attitude).Worst());
        choice.worstSignal = worst;
    }
    return choice;
}
