// The mounting search measured against a look at every mounting of its
// lattice, each scored with the signal worked out on its own
// (reference/ReferenceSignal.h), not with the search's WorstSignal: the rule
// of quality every search keeps, on small and large plans and on every kind
// of lattice.
#include "core/solutions/MountingSearch.h"

#include "core/solutions/Sensor.h"
#include "reference/ReferenceSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lines of one heading each at one site.
std::vector<SurveyLine> AtSite(double declination, double inclination, const std::vector<double>& headings)
{
    std::vector<SurveyLine> lines;
    for (double h : headings)
        lines.push_back({declination, inclination, h});
    return lines;
}

// Lines anywhere: fields of every direction, every heading.
std::vector<SurveyLine> Anywhere(int count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SurveyLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({360 * unit(random) - 180, std::asin(2 * unit(random) - 1) * 180 / M_PI, 360 * unit(random)});
    return lines;
}

// A survey block of many short segments: lines and tie-lines, each heading
// and the field a little different from segment to segment, as over a few
// tens of kilometres: crowds of field directions a fraction of a degree wide.
std::vector<SurveyLine> Block(int count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> spread(-0.1, 0.1);
    std::vector<SurveyLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({12.5 + spread(random), 75.9 + spread(random), (i % 10 == 0 ? 120 : 30) + spread(random)});
    return lines;
}

// Lines of every heading where the field is all but level, at the magnetic
// equator: field directions crowding along one circle.
std::vector<SurveyLine> EveryHeadingOnTheMagneticEquator(int count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SurveyLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({-1.9 + 0.2 * unit(random), 0.2 * unit(random) - 0.1, 360 * unit(random)});
    return lines;
}

// The mountings of a lattice, in whole tenths of a degree, found without the
// program's help.
std::vector<int> Tenths(double step, double from, double to)
{
    const int unit = static_cast<int>(std::lround(step * 10));
    std::vector<int> out;
    for (int k = static_cast<int>(std::ceil(from * 10 / unit - 1e-9)); k * unit <= std::lround(to * 10); ++k)
        out.push_back(k * unit);
    return out;
}

// What a look at every mounting of the lattice finds.
struct Everywhere
{
    double best = 0;     // the highest worst signal
    Mounting plainest;   // the plainest mounting whose worst signal reaches the level
    bool reached = false;
};

// Every mounting of the lattice scored by the reference signal over the
// lines, each flown both ways: a mounting that falls below `level` on some
// direction is dropped there, all others are scored to the end.
Everywhere LookEverywhere(int sensorType, const std::vector<SurveyLine>& lines, const MountingLattice& lattice,
                          double level)
{
    const bool oneAxis = sensorType == kOrlanSensor;
    std::vector<reference::PlatformVector> fields;
    for (const SurveyLine& l : lines)
        for (double heading : {l.heading, l.heading + 180})
            fields.push_back(reference::FieldOnPlatform(l.declination, l.inclination, heading));
    const std::vector<int> tilts = oneAxis ? std::vector<int>{0} : Tenths(lattice.step, lattice.tiltMin, lattice.tiltMax);
    const std::vector<int> rotations = Tenths(lattice.step, lattice.rotationMin, lattice.rotationMax);
    Everywhere found;
    std::size_t lastLow = 0; // the direction that dropped the last mounting: likely to drop the next
    for (int t : tilts)
        for (int r : rotations) {
            const Mounting m{t / 10.0, r / 10.0};
            const reference::PlatformVector axis = reference::MountingAxis(m.tilt, m.rotation, oneAxis);
            const auto signal = [&](std::size_t i) {
                return reference::SignalOfCosine(axis.forward * fields[i].forward + axis.right * fields[i].right +
                                                 axis.down * fields[i].down);
            };
            double worst = fields.empty() ? 1.0 : signal(lastLow);
            for (std::size_t i = 0; i < fields.size() && worst >= level; ++i) {
                const double s = signal(i);
                if (s < worst) {
                    worst = s;
                    lastLow = i;
                }
            }
            if (worst < level)
                continue;
            found.best = std::max(found.best, worst);
            if (!found.reached || PlainerMounting(m, found.plainest)) {
                found.plainest = m;
                found.reached = true;
            }
        }
    return found;
}

double ReferenceWorst(int sensorType, const Mounting& m, const std::vector<SurveyLine>& lines)
{
    std::vector<reference::Line> out;
    for (const SurveyLine& l : lines)
        out.push_back({l.declination, l.inclination, l.heading});
    return reference::WorstSignal(out, m.tilt, m.rotation, sensorType == kOrlanSensor);
}

bool OnLattice(double angle, const MountingLattice& lattice, double from, double to)
{
    const double steps = angle / lattice.step;
    return std::fabs(steps - std::round(steps)) < 1e-9 && from - 1e-9 <= angle && angle <= to + 1e-9;
}

} // namespace

// Every search keeps the one rule of quality, checked against every mounting
// of its lattice: its answer within kSearchTolerance of the best there; the
// best it found a worst signal some mounting reaches, within
// kSearchClearance of clearance of the best, and the lattice's best on a
// lattice of kExactLatticeStep or coarser; its answer the plainest of all
// mountings within kEqualSignal of the best it found.
TEST(MountingSearch, EverySearchKeepsTheRuleAgainstALookAtEveryMounting)
{
    const MountingLattice free;
    const auto lattice = [](double step, double tiltMin, double tiltMax, double rotationMin, double rotationMax) {
        return MountingLattice{step, tiltMin, tiltMax, rotationMin, rotationMax};
    };
    struct Case
    {
        const char* name;
        int sensor;
        std::vector<SurveyLine> lines;
        MountingLattice lattice;
    };
    const std::vector<SurveyLine> finland = AtSite(12.47, 75.86, {30, 120});
    const std::vector<SurveyLine> anywhere = Anywhere(1000, 3);
    const std::vector<Case> cases = {
        {"lines and tie-lines, two blocks", kGenericSensor, AtSite(3, 65, {0, 90, 45, 135}), free},
        {"lines and tie-lines, south", kGenericSensor, AtSite(-12, -30, {90, 0}), free},
        {"one line", kGenericSensor, AtSite(-10, 70, {20}), free},
        {"every 22.5 degrees", kGenericSensor, AtSite(8, 40, {0, 22.5, 45, 67.5, 90, 112.5, 135, 157.5}), free},
        {"steep field, every 30 degrees", kGenericSensor, AtSite(-8, -75, {0, 30, 60, 90, 120, 150}), free},
        {"lines across a changing field", kGenericSensor,
         {{2, 60, 30}, {5, 62, 30}, {9, 64, 120}, {14, 66, 120}, {20, 69, 75}}, free},
        // 64 N 26 E: far-apart mountings within a thousandth of each other
        // (38.1/24.1, 18.6/-40.7, -18.6/40.7).
        {"lines and tie-lines, Finland", kGenericSensor, finland, free},
        {"two rings meet", kGenericSensor, AtSite(0, 0, {0, 90}), free},
        {"one-axis, lines and tie-lines", kOrlanSensor, AtSite(-15.54, -24.72, {20, 110}), free},
        {"one-axis, one line", kOrlanSensor, AtSite(-5, 30, {10}), free},
        {"1,000 lines anywhere", kGenericSensor, anywhere, free},
        {"one-axis, 1,000 lines anywhere", kOrlanSensor, anywhere, free},
        {"10,000 segments of a block", kGenericSensor, Block(10000, 5), free},
        {"every heading on the magnetic equator", kGenericSensor, EveryHeadingOnTheMagneticEquator(2000, 9), free},
        // A mount's detents: the lattice's best, exactly.
        {"5-degree detents, Finland", kGenericSensor, finland, lattice(5, -90, 90, -90, 90)},
        {"5-degree detents, rotation all round", kGenericSensor, finland, lattice(5, -90, 90, -180, 180)},
        {"5-degree detents, 1,000 lines anywhere", kGenericSensor, anywhere, lattice(5, -90, 90, -90, 90)},
        {"5-degree detents, every 30 degrees", kGenericSensor, AtSite(-8, -75, {0, 30, 60, 90, 120, 150}),
         lattice(5, -90, 90, -90, 90)},
        {"1-degree detents, a block", kGenericSensor, Block(2000, 7), lattice(1, -90, 90, -90, 90)},
        {"one-axis, 2.5-degree detents", kOrlanSensor, finland, lattice(2.5, -90, 90, -90, 90)},
        // Finer than that, and a mount that reaches only so far.
        {"half-degree steps", kGenericSensor, AtSite(3, 65, {0, 90, 45, 135}), lattice(0.5, -90, 90, -90, 90)},
        {"a mount that tilts forward only", kGenericSensor, finland, lattice(0.1, 0, 30, -45, 10)},
        {"a mount far from the best", kGenericSensor, AtSite(-12, -30, {90, 0}), lattice(0.2, -60, -40, 20, 35.8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MountingChoice choice = SearchMounting(c.sensor, LineDirections(c.lines), c.lattice);
        const Everywhere everywhere = LookEverywhere(c.sensor, c.lines, c.lattice, choice.bestFound - kEqualSignal);
        std::cout << "[ measured ] " << c.name << ": best " << everywhere.best << "; found " << choice.bestFound
                  << "; answer " << choice.mounting.tilt << "/" << choice.mounting.rotation << ", "
                  << choice.worstSignal << "\n";
        EXPECT_NEAR(choice.worstSignal, ReferenceWorst(c.sensor, choice.mounting, c.lines), 1e-12);
        EXPECT_GE(choice.worstSignal, everywhere.best - kSearchTolerance);
        EXPECT_LE(choice.bestFound, everywhere.best + 1e-12);
        EXPECT_LE(std::asin(everywhere.best) - std::asin(choice.bestFound), 2 * kSearchClearance * M_PI / 180 + 1e-9);
        if (c.lattice.step >= kExactLatticeStep) {
            EXPECT_NEAR(choice.bestFound, everywhere.best, 1e-12);
        }
        ASSERT_TRUE(everywhere.reached);
        EXPECT_EQ(choice.mounting.tilt, everywhere.plainest.tilt);
        EXPECT_EQ(choice.mounting.rotation, everywhere.plainest.rotation);
        EXPECT_TRUE(OnLattice(choice.mounting.rotation, c.lattice, c.lattice.rotationMin, c.lattice.rotationMax));
        if (c.sensor == kOrlanSensor) {
            EXPECT_EQ(choice.mounting.tilt, 0);
        } else {
            EXPECT_TRUE(OnLattice(choice.mounting.tilt, c.lattice, c.lattice.tiltMin, c.lattice.tiltMax));
        }
    }
}

TEST(MountingSearch, OfEquallyGoodMountingsThePlainestWins)
{
    struct Case
    {
        const char* name;
        int sensor;
        std::vector<SurveyLine> lines;
        Mounting expected;
        double worst;
    };
    // |sin 2B| >= 0.999 - 1e-12 holds for B within 45 -+ 1.2814 degrees: the
    // lattice's first angle within that is 43.8 (0.999123).
    const double atEdge = std::sin(2 * 43.8 * M_PI / 180);
    const std::vector<Case> cases = {
        // At the magnetic equator a line along magnetic north has the field
        // along the line both ways: every axis 45 degrees off the line gives
        // full signal, whatever its rotation; 43.8 is as good.
        {"a ring of best mountings", kGenericSensor, AtSite(0, 0, {0}), {43.8, 0}, atEdge},
        // A one-axis sensor across that line sees no field at any rotation.
        {"nothing to gain", kOrlanSensor, AtSite(0, 0, {0}), {0, 0}, 0.0},
        // A vertical field: every axis 45 degrees off the vertical, whatever
        // the line. Tilt t and rotation r lean the axis by less than t + r,
        // so the plainest leans by one of them only: by the rotation, the
        // smaller tilt.
        {"a ring about the vertical", kGenericSensor, AtSite(0, 90, {0, 90}), {0, 43.8}, atEdge},
        // No lines: every mounting is as good as any other.
        {"no lines", kGenericSensor, {}, {0, 0}, 1.0},
        // Mirror images: a line across magnetic north at the equator is met
        // alike by rotations r and -r; the plus sign wins.
        {"mirror images", kOrlanSensor, AtSite(0, 0, {90}), {0, 43.8}, atEdge},
        {"mirror images, south", kOrlanSensor, AtSite(0, 0, {-90}), {0, 43.8}, atEdge},
    };
    for (const Case& c : cases) {
        const MountingChoice choice = FindBestMounting(c.sensor, c.lines);
        EXPECT_NEAR(choice.mounting.tilt, c.expected.tilt, 1e-9) << c.name;
        EXPECT_NEAR(choice.mounting.rotation, c.expected.rotation, 1e-9) << c.name;
        EXPECT_NEAR(choice.worstSignal, c.worst, 1e-9) << c.name;
    }
}

TEST(MountingSearch, PlainerMountingRule)
{
    struct Case
    {
        Mounting plainer, other;
    };
    const Case cases[] = {
        {{10, 20}, {0, 30.1}},   // smaller |tilt| + |rotation|
        {{-30, 0}, {0, 30.1}},
        {{30, -10}, {-30, 10}},  // then a tilt of 0 or more
        {{0, -40}, {-10, 30}},
        {{20, 10}, {20, -10}},   // then a rotation of 0 or more
        {{10, 20}, {20, 10}},    // then the smaller |tilt|
        {{0, 0}, {0.1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plainer.tilt << "/" << c.plainer.rotation << " against "
                                        << c.other.tilt << "/" << c.other.rotation);
        EXPECT_TRUE(PlainerMounting(c.plainer, c.other));
        EXPECT_FALSE(PlainerMounting(c.other, c.plainer));
        EXPECT_FALSE(PlainerMounting(c.plainer, c.plainer));
    }
}

// One survey, one answer: the lines as a set, each flown both ways.
TEST(MountingSearch, TheSameLinesInAnyFormGiveTheSameMounting)
{
    const SurveyLine a{12.47, 75.86, 30}, b{12.47, 75.86, 120}, c{13.1, 76.2, 75};
    const std::vector<std::vector<SurveyLine>> forms = {
        {b, a, c},
        {c, b, a},
        {{12.47, 75.86, 210}, b, c},                     // reversed
        {a, {12.47, 75.86, -60}, {13.1, 76.2, -105}},    // reversed the other way
        {a, b, c, a, b, c, c},                           // repeated
        {{12.47, 75.86, 390}, {12.47, 75.86, 300}, c},   // beyond 360
    };
    const MountingChoice first = FindBestMounting(kGenericSensor, {a, b, c});
    for (const std::vector<SurveyLine>& lines : forms) {
        const MountingChoice choice = FindBestMounting(kGenericSensor, lines);
        EXPECT_EQ(choice.mounting.tilt, first.mounting.tilt);
        EXPECT_EQ(choice.mounting.rotation, first.mounting.rotation);
        EXPECT_NEAR(choice.worstSignal, first.worstSignal, 1e-12);
    }
}

// A long search tells how far it has come, and stops as soon as it is told.
TEST(MountingSearch, ReportsHowFarItHasComeAndStopsWhenTold)
{
    const std::vector<FieldDirection> directions = LineDirections(Anywhere(200, 3));
    std::vector<double> shares;
    SearchMounting(kGenericSensor, directions, {}, [&](double share) { shares.push_back(share); });
    EXPECT_GE(shares.size(), 10u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GE(shares.front(), 0.0);
    EXPECT_LE(shares.back(), 1.0);

    struct Stop
    {
    };
    int calls = 0;
    EXPECT_THROW(SearchMounting(kGenericSensor, directions, {},
                                [&](double) {
                                    if (++calls == 3)
                                        throw Stop{};
                                }),
                 Stop);
    EXPECT_EQ(calls, 3);
}

// A lattice must hold mountings, on whole tenths of a degree, within the
// limits; one of a single mounting gives that one.
TEST(MountingSearch, ALatticeHoldsMountingsWithinTheLimits)
{
    const MountingLattice refused[] = {
        {0.05, -90, 90, -90, 90},  // finer than a tenth
        {0.15, -90, 90, -90, 90},  // not whole tenths
        {0, -90, 90, -90, 90},
        {NAN, -90, 90, -90, 90},
        {5, -95, 90, -90, 90},     // tilted beyond the vertical
        {5, -90, 90, -90, 185},    // turned beyond half a turn
        {5, 30, 10, -90, 90},      // upside down
        {5, 11, 14, -90, 90},      // no tilt of 5-degree steps
        {5, -90, 90, 1, 4},        // no rotation of them
    };
    for (const MountingLattice& l : refused) {
        SCOPED_TRACE(testing::Message() << l.step << " " << l.tiltMin << ".." << l.tiltMax << " " << l.rotationMin
                                        << ".." << l.rotationMax);
        EXPECT_FALSE(ValidLattice(l));
        EXPECT_THROW(SearchMounting(kGenericSensor, {}, l), std::invalid_argument);
    }
    const MountingLattice one{2.5, 11, 14, -7.5, -5.1};
    EXPECT_TRUE(ValidLattice(one));
    const MountingChoice choice = SearchMounting(kGenericSensor, LineDirections(AtSite(3, 65, {0, 90})), one);
    EXPECT_EQ(choice.mounting.tilt, 12.5);
    EXPECT_EQ(choice.mounting.rotation, -7.5);
}

TEST(MountingSearch, UsableSignalAndMargin)
{
    EXPECT_NEAR(UsableSignal(15), 0.5, 1e-12);
    EXPECT_NEAR(UsableSignal(45), 1.0, 1e-12);
    EXPECT_NEAR(SignalMargin(0.5, 15), 0, 1e-9);
    EXPECT_NEAR(SignalMargin(1.0, 15), 30, 1e-9);
    EXPECT_NEAR(SignalMargin(0.0, 15), -15, 1e-9);
    EXPECT_NEAR(SignalMargin(std::sin(2 * 20 * M_PI / 180), 15), 5, 1e-9);
}
