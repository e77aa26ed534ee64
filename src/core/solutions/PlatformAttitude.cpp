#include "core/solutions/PlatformAttitude.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

namespace {

constexpr double kToRadians = M_PI / 180.0;

// How close the extremes of the cosine are taken, and how many cells each
// search may open: near a best of 1 (the field along the axis somewhere in
// the box) the best lies on a curve of attitudes, and the signal there is
// about 0 anyway.
constexpr double kCosinePrecision = 1e-10;
constexpr int kMostCells = 4000;

struct Vec
{
    double x, y, z; // forward, right, down
};

double Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Active rotations about forward (x), right (y) and down (z).
Vec Rx(const Vec& v, double c, double s)
{
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vec Ry(const Vec& v, double c, double s)
{
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec Rz(const Vec& v, double c, double s)
{
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// The cosine between the field and the axis turned by the platform,
// h = f . Rz(y) Ry(p) Rx(r) a, with its first and second derivatives in the
// angles (yaw, pitch, roll). Each derivative is the field against the axis
// turned, and at each differentiation crossed with the axis of that turn: so
// no derivative is larger than 1, one in the yaw no larger than the field's
// horizontal part (the yaw turns about the vertical), and one in the roll no
// larger than the axis's part across forward.
struct Cosine
{
    double value;
    double g[3];    // first derivatives
    double h[3][3]; // second derivatives
};

Vec Gx(const Vec& v)
{
    return {0, -v.z, v.y};
}
Vec Gy(const Vec& v)
{
    return {v.z, 0, -v.x};
}
Vec Gz(const Vec& v)
{
    return {-v.y, v.x, 0};
}

Cosine CosineAt(const Vec& f, const Vec& a, const double x[3])
{
    const double cy = std::cos(x[0]), sy = std::sin(x[0]), cp = std::cos(x[1]), sp = std::sin(x[1]),
                 cr = std::cos(x[2]), sr = std::sin(x[2]);
    // f . Rz w = (Rz^T f) . w, and Gz commutes with Rz.
    const Vec fz = Rz(f, cy, -sy);
    const Vec a1 = Rx(a, cr, sr), a1x = Gx(a1), a1xx = Gx(a1x);
    const Vec b = Ry(a1, cp, sp), bx = Ry(a1x, cp, sp), bxx = Ry(a1xx, cp, sp);
    const Vec by = Gy(b), byy = Gy(by), byx = Gy(bx);
    Cosine c{};
    c.value = Dot(fz, b);
    c.g[0] = Dot(fz, Gz(b));
    c.g[1] = Dot(fz, by);
    c.g[2] = Dot(fz, bx);
    c.h[0][0] = Dot(fz, Gz(Gz(b)));
    c.h[1][1] = Dot(fz, byy);
    c.h[2][2] = Dot(fz, bxx);
    c.h[0][1] = c.h[1][0] = Dot(fz, Gz(by));
    c.h[0][2] = c.h[2][0] = Dot(fz, Gz(bx));
    c.h[1][2] = c.h[2][1] = Dot(fz, byx);
    return c;
}

struct Cell
{
    double c[3]; // yaw, pitch, roll at the centre, radians
    double w[3]; // half-widths
    double value; // the searched sign times h at the centre
    double bound; // no point of the cell exceeds it
};

// The highest sign * h over the box, by branch and bound on cells, each
// bounded by Taylor's formula from its centre: the first and second
// derivatives there, and the third anywhere within, which is no larger than
// the product of the factors above for the angles it is taken in (a factor
// s, no more than 1, bounds s^(1/3) per occurrence, so the cube of the
// half-widths weighted by them bounds the remainder). Sends every value met
// to `met`, which stops the search by returning false.
// @param weight each angle's factor to the power 1/3
// @return the highest value met (the extreme within kCosinePrecision unless
//         stopped or out of cells)
// The lowest signal |sin 2B| of any cosine from a to b (a <= b): 0 where
// they hold 0, else at an end, the signal rising with |cos B| to 45 degrees
// and falling beyond.
double LowestBetween(double a, double b)
{
    if (a <= 0 && b >= 0)
        return 0;
    return std::min(SignalOfCosine(std::min(std::fabs(a), 1.0)), SignalOfCosine(std::min(std::fabs(b), 1.0)));
}

// Stops early, too, once the extreme is known to give a signal of `ceiling`
// or more.
template <class Met>
double Extreme(const Vec& f, const Vec& a, const Cell& whole, const double weight[3], double sign, double ceiling,
               Met met)
{
    const auto make = [&](const double c[3], const double w[3], Cell& cell) {
        const Cosine h = CosineAt(f, a, c);
        double first = 0, second = 0, third = 0;
        for (int i = 0; i < 3; ++i) {
            cell.c[i] = c[i];
            cell.w[i] = w[i];
            first += std::fabs(h.g[i]) * w[i];
            // Along one angle, a curvature away from the searched side only
            // lowers the value.
            second += std::max(sign * h.h[i][i], 0.0) * w[i] * w[i];
            for (int j = 0; j < 3; ++j)
                if (j != i)
                    second += std::fabs(h.h[i][j]) * w[i] * w[j];
            third += weight[i] * w[i];
        }
        cell.value = sign * h.value;
        cell.bound = std::min(1.0, cell.value + first + second / 2 + third * third * third / 6);
        if (!met(h.value))
            return false;
        // Where the derivatives at the centre point within the cell, by
        // Newton's step along each angle, or to the cell's edge where the
        // value keeps rising: the extreme at a corner or an edge of the box,
        // where the slope does not vanish, is met at once rather than
        // approached by ever smaller cells.
        double x[3];
        for (int i = 0; i < 3; ++i) {
            const double slope = sign * h.g[i], curve = sign * h.h[i][i];
            const double step = curve < 0 ? -slope / curve : (slope >= 0 ? w[i] : -w[i]);
            x[i] = c[i] + std::clamp(step, -w[i], w[i]);
        }
        const double there = CosineAt(f, a, x).value;
        cell.value = std::max(cell.value, sign * there);
        return met(there);
    };
    const auto lower = [](const Cell& x, const Cell& y) { return x.bound < y.bound; };
    std::priority_queue<Cell, std::vector<Cell>, decltype(lower)> open(lower);
    Cell first{};
    if (!make(whole.c, whole.w, first))
        return first.value;
    double best = first.value;
    open.push(first);
    int cells = 1;
    while (!open.empty() && open.top().bound - best > kCosinePrecision && cells < kMostCells) {
        // The extreme lies between the best met and the highest bound.
        const double top = std::min(open.top().bound, 1.0);
        if (ceiling <= 1 && LowestBetween(sign > 0 ? best : -top, sign > 0 ? top : -best) >= ceiling)
            break;
        const Cell cell = open.top();
        open.pop();
        int k = 0;
        for (int j = 1; j < 3; ++j)
            if (cell.w[j] * weight[j] > cell.w[k] * weight[k])
                k = j;
        for (double side : {-1.0, 1.0}) {
            double c[3] = {cell.c[0], cell.c[1], cell.c[2]}, w[3] = {cell.w[0], cell.w[1], cell.w[2]};
            w[k] /= 2;
            c[k] += side * w[k];
            Cell child{};
            const bool go = make(c, w, child);
            ++cells;
            best = std::max(best, child.value);
            if (!go)
                return best;
            if (child.bound - best > kCosinePrecision)
                open.push(child);
        }
    }
    return best;
}

} // namespace

bool ValidAttitudeBox(const AttitudeBox& box)
{
    const auto within = [](const AttitudeRange& r, double limit) {
        return std::isfinite(r.min) && std::isfinite(r.max) && -limit <= r.min && r.min <= r.max && r.max <= limit;
    };
    return within(box.pitch, 90) && within(box.roll, 180) && within(box.yaw, 180);
}

SensorAxis OnPlatform(const SensorAxis& mounted, const PlatformAttitude& attitude)
{
    const double p = attitude.pitch * kToRadians, r = attitude.roll * kToRadians, y = attitude.yaw * kToRadians;
    const Vec a{mounted.forward, mounted.right, mounted.down};
    const Vec turned = Rz(Ry(Rx(a, std::cos(r), std::sin(r)), std::cos(p), std::sin(p)), std::cos(y), std::sin(y));
    return {turned.x, turned.y, turned.z};
}

FieldDirection InMountingFrame(const FieldDirection& lineField, const PlatformAttitude& attitude)
{
    const double p = attitude.pitch * kToRadians, r = attitude.roll * kToRadians, y = attitude.yaw * kToRadians;
    const Vec f{lineField.forward, lineField.right, lineField.down};
    const Vec g = Rx(Ry(Rz(f, std::cos(y), -std::sin(y)), std::cos(p), -std::sin(p)), std::cos(r), -std::sin(r));
    return {g.x, g.y, g.z};
}

PlatformAttitude CentreOf(const AttitudeBox& box)
{
    return {(box.pitch.min + box.pitch.max) / 2, (box.roll.min + box.roll.max) / 2,
            (box.yaw.min + box.yaw.max) / 2};
}

double AttitudeSpread(const AttitudeBox& box)
{
    const double half = (box.pitch.max - box.pitch.min + box.roll.max - box.roll.min + box.yaw.max - box.yaw.min) / 2;
    return std::min(M_PI, half * kToRadians);
}

double LowestSignal(const FieldDirection& lineField, const SensorAxis& mounted, const AttitudeBox& box, double floor,
                    double* crossing, double ceiling)
{
    if (crossing)
        *crossing = 0;
    const Vec f{lineField.forward, lineField.right, lineField.down};
    const Vec a{mounted.forward, mounted.right, mounted.down};
    if (box.Level())
        return SignalOfCosine(Dot(f, a));
    const PlatformAttitude centre = CentreOf(box);
    Cell whole{};
    whole.c[0] = centre.yaw * kToRadians;
    whole.c[1] = centre.pitch * kToRadians;
    whole.c[2] = centre.roll * kToRadians;
    whole.w[0] = (box.yaw.max - box.yaw.min) / 2 * kToRadians;
    whole.w[1] = (box.pitch.max - box.pitch.min) / 2 * kToRadians;
    whole.w[2] = (box.roll.max - box.roll.min) / 2 * kToRadians;

    // Over the box the cosine takes every value between its extremes, and
    // the signal, which rises with |cos B| to 45 degrees and falls beyond,
    // is lowest at one of them, or 0 where the cosine changes sign (the
    // field crosses the plane across the axis). Every value met is one the
    // field takes, so the lowest signal is no higher than at any of them.
    double highest = -2, lowest = 2, worst = 1;
    bool stopped = false;
    const auto met = [&](double h) {
        highest = std::max(highest, h);
        lowest = std::min(lowest, h);
        worst = std::min(worst, SignalOfCosine(h));
        if (lowest <= 0 && highest >= 0)
            worst = 0;
        stopped = worst < floor;
        return !stopped && worst > 0;
    };
    // The corners first: the extremes lie there often, and where the field
    // crosses the plane they show how far.
    bool going = true;
    for (int corner = 0; corner < 8 && going; ++corner) {
        double x[3];
        for (int k = 0; k < 3; ++k)
            x[k] = whole.c[k] + ((corner >> k) & 1 ? whole.w[k] : -whole.w[k]);
        going = met(CosineAt(f, a, x).value);
    }
    const double weight[3] = {std::cbrt(std::hypot(f.x, f.y)), 1.0, std::cbrt(std::hypot(a.y, a.z))};
    if (going)
        Extreme(f, a, whole, weight, 1.0, ceiling, met);
    if (going && !stopped && worst > 0)
        Extreme(f, a, whole, weight, -1.0, ceiling, met);
    // The field's elevation above the plane across the axis, asin(h), moves
    // by no more than the axis turns; how far it crosses is taken from the
    // extremes themselves, so that a search over mountings rules out as
    // much as it can at once.
    if (crossing && lowest < 0 && highest > 0) {
        const auto track = [&](double h) {
            highest = std::max(highest, h);
            lowest = std::min(lowest, h);
            return true;
        };
        Extreme(f, a, whole, weight, 1.0, 2.0, track);
        Extreme(f, a, whole, weight, -1.0, 2.0, track);
        *crossing = std::min(std::asin(std::min(highest, 1.0)), std::asin(std::min(-lowest, 1.0)));
    }
    return worst;
}

LineSignal SignalOnLine(double declination, double inclination, const SensorAxis& mounted, double bearing,
                        const AttitudeBox& box)
{
    const FieldDirection field = FieldInLineFrame(declination, inclination, bearing);
    return {LowestSignal(field, mounted, box), LowestSignal(Reversed(field), mounted, box)};
}
