#include "core/solutions/MountingSearch.h"

#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

namespace {

constexpr double kToRadians = M_PI / 180.0;

// Mountings are searched as whole lattice steps, so that every box is a
// finite set and the search ends on single mountings.
constexpr int kStepsPerDegree = 10; // 1 / kMountingStep
constexpr int kLimit = 90 * kStepsPerDegree;

// Rounding in a worst signal is far below this: the bounds' slack, so that
// rounding never drops the box that holds the best.
constexpr double kEqual = 1e-12;

double Degrees(int steps)
{
    return static_cast<double>(steps) / kStepsPerDegree;
}

// The highest worst signal within a turn of the axis by up to `turn`
// radians from a mounting whose worst signal is `worst`. A line's signal is
// |sin 2B| = cos 2d, d the distance of B from 45 or 135 degrees, and B moves
// no farther than the axis turns; the worst line at the mounting can thus
// reach no more than sin(asin(worst) + 2 turn), and 1 once that passes a
// right angle. Near a best of 1 this is far tighter than a bound linear in
// the turn: the rings of perfect mountings at the magnetic equator and
// poles are then not traced point by point.
double Reach(double worst, double turn)
{
    const double angle = std::asin(std::min(worst, 1.0)) + 2 * turn;
    return angle >= M_PI / 2 ? 1.0 : std::sin(angle);
}

// Mountings t0..t1 by r0..r1 (lattice steps, bounds inclusive), with the
// worst signal at their centre and a bound on it anywhere inside.
struct Box
{
    int t0, t1, r0, r1;
    int tc, rc;
    double value, bound;

    bool Single() const { return t0 == t1 && r0 == r1; }
};

class Search
{
public:
    Search(int sensorType, const std::vector<SurveyLine>& lines) : m_sensor(sensorType), m_lines(lines) {}

    Box Make(int t0, int t1, int r0, int r1) const
    {
        Box b{t0, t1, r0, r1, t0 + (t1 - t0) / 2, r0 + (r1 - r0) / 2, 0, 0};
        b.value = Worst(b.tc, b.rc);
        const double dt = std::max(b.tc - t0, t1 - b.tc) * (kToRadians / kStepsPerDegree);
        const double dr = std::max(b.rc - r0, r1 - b.rc) * (kToRadians / kStepsPerDegree);
        const int nearestTilt = t0 <= 0 && t1 >= 0 ? 0 : std::min(std::abs(t0), std::abs(t1));
        const double cosTilt = std::cos(Degrees(nearestTilt) * kToRadians);
        b.bound = b.Single() ? b.value : std::min(1.0, Reach(b.value, dt + cosTilt * dr) + kEqual);
        return b;
    }

    // Halves a box across the side along which the axis turns farther.
    std::pair<Box, Box> Split(const Box& b) const
    {
        const int nearestTilt = b.t0 <= 0 && b.t1 >= 0 ? 0 : std::min(std::abs(b.t0), std::abs(b.t1));
        const double tiltSpan = b.t1 - b.t0;
        const double rotationSpan = (b.r1 - b.r0) * std::cos(Degrees(nearestTilt) * kToRadians);
        if (b.r0 == b.r1 || (b.t0 != b.t1 && tiltSpan >= rotationSpan))
            return {Make(b.t0, b.tc, b.r0, b.r1), Make(b.tc + 1, b.t1, b.r0, b.r1)};
        return {Make(b.t0, b.t1, b.r0, b.rc), Make(b.t0, b.t1, b.rc + 1, b.r1)};
    }

    double Worst(int t, int r) const { return WorstSignal(m_sensor, {Degrees(t), Degrees(r)}, m_lines); }

private:
    int m_sensor;
    const std::vector<SurveyLine>& m_lines;
};

// The best worst signal on the lattice.
double BestValue(const Search& search, const Box& whole)
{
    // Among equal bounds the better centre first: it reaches a best of 1 sooner.
    const auto lowerBound = [](const Box& a, const Box& b) {
        return a.bound < b.bound || (a.bound == b.bound && a.value < b.value);
    };
    std::priority_queue<Box, std::vector<Box>, decltype(lowerBound)> open(lowerBound);
    double best = whole.value;
    open.push(whole);
    while (!open.empty() && open.top().bound > best + kEqual) {
        const Box box = open.top();
        open.pop();
        const auto [a, b] = search.Split(box);
        for (const Box& child : {a, b}) {
            best = std::max(best, child.value);
            if (!child.Single() && child.bound > best + kEqual)
                open.push(child);
        }
    }
    return best;
}

// PlainerMounting's rule as a key, smaller for the plainer, in lattice
// steps: the lowest key of any mounting in tilts t0..t1 by rotations r0..r1,
// which for a single mounting is its own. Each part is the least the box
// holds, so no mounting of the box has a smaller key.
auto Plainness(int t0, int t1, int r0, int r1)
{
    const auto nearest = [](int lo, int hi) { return lo <= 0 && hi >= 0 ? 0 : std::min(std::abs(lo), std::abs(hi)); };
    return std::make_tuple(nearest(t0, t1) + nearest(r0, r1), t1 < 0, r1 < 0, nearest(t0, t1));
}

auto Plainness(const Box& b)
{
    return Plainness(b.t0, b.t1, b.r0, b.r1);
}

int Steps(double degrees)
{
    return static_cast<int>(std::lround(degrees * kStepsPerDegree));
}

// A line and its reverse are one line flown both ways; the search sees each
// line once, in one order, whatever the form it was given in.
std::vector<SurveyLine> DistinctLines(const std::vector<SurveyLine>& lines)
{
    std::vector<SurveyLine> distinct = lines;
    for (SurveyLine& line : distinct) {
        line.heading = std::fmod(line.heading, 180.0);
        if (line.heading < 0)
            line.heading += 180.0;
        if (line.heading >= 180.0)
            line.heading = 0; // -1e-300 + 180 rounds to 180
        line.heading += 0.0;  // no -0
    }
    const auto key = [](const SurveyLine& l) { return std::make_tuple(l.heading, l.declination, l.inclination); };
    std::sort(distinct.begin(), distinct.end(),
              [&](const SurveyLine& a, const SurveyLine& b) { return key(a) < key(b); });
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [&](const SurveyLine& a, const SurveyLine& b) { return key(a) == key(b); }),
                   distinct.end());
    return distinct;
}

// The plainest mounting whose worst signal reaches target. Boxes are opened
// plainest first, so the first single mounting reached is the answer.
Box PlainestReaching(const Search& search, const Box& whole, double target)
{
    const auto plainer = [](const Box& a, const Box& b) { return Plainness(b) < Plainness(a); };
    std::priority_queue<Box, std::vector<Box>, decltype(plainer)> open(plainer);
    open.push(whole);
    while (!open.empty()) {
        const Box box = open.top();
        open.pop();
        if (box.Single())
            return box;
        const auto [a, b] = search.Split(box);
        for (const Box& child : {a, b})
            if (child.bound >= target)
                open.push(child);
    }
    return whole; // not reached: the best value's own mounting reaches target
}

} // namespace

bool PlainerMounting(const Mounting& a, const Mounting& b)
{
    const int ta = Steps(a.tilt), ra = Steps(a.rotation), tb = Steps(b.tilt), rb = Steps(b.rotation);
    return Plainness(ta, ta, ra, ra) < Plainness(tb, tb, rb, rb);
}

double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<SurveyLine>& lines)
{
    const SensorAxis axis = SensorAxisOf(sensorType, mounting.tilt, mounting.rotation);
    double worst = 1.0;
    for (const SurveyLine& line : lines)
        worst = std::min(worst, SignalOnLine(line.declination, line.inclination, axis, line.heading).Worst());
    return worst;
}

MountingChoice FindBestMounting(int sensorType, const std::vector<SurveyLine>& lines)
{
    const std::vector<SurveyLine> distinct = DistinctLines(lines);
    const Search search(sensorType, distinct);
    const int tiltLimit = sensorType == kOrlanSensor ? 0 : kLimit;
    const Box whole = search.Make(-tiltLimit, tiltLimit, -kLimit, kLimit);
    const double best = BestValue(search, whole);
    const Box choice = PlainestReaching(search, whole, best - kEqualSignal);
    const Mounting mounting{Degrees(choice.tc), Degrees(choice.rc)};
    return {mounting, WorstSignal(sensorType, mounting, lines)};
}

double UsableSignal(double minAngle)
{
    return std::sin(2.0 * minAngle * kToRadians);
}

double SignalMargin(double signal, double minAngle)
{
    return std::asin(std::clamp(signal, 0.0, 1.0)) / kToRadians / 2.0 - minAngle;
}
