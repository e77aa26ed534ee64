// The sweep of line azimuths against an exhaustive search that scores
// mountings with the signal worked out on its own (reference/ReferenceSignal.h),
// and the ranges, patterns and plan centres it is read with.
#include "core/solutions/AzimuthSweep.h"

#include "reference/ReferenceSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Site
{
    double declination, inclination;
};

// The pattern laid at an azimuth, each line as the reference takes it.
std::vector<reference::Line> LinesAt(const Site& site, const std::vector<double>& pattern, int azimuth)
{
    std::vector<reference::Line> lines;
    for (double turn : pattern)
        lines.push_back({site.declination, site.inclination, azimuth + turn});
    return lines;
}

// A one-axis sensor's answer by looking at every rotation of the 0.1-degree
// lattice: the best worst signal, and the rotation nearest 0 (the plus sign
// on a tie) within kEqualSignal of it.
Mounting OneAxisAnswer(const std::vector<reference::Line>& lines, double& best)
{
    std::vector<double> worst;
    best = 0;
    for (int r = -900; r <= 900; ++r) {
        worst.push_back(reference::WorstSignal(lines, 0, r / 10.0, true));
        best = std::max(best, worst.back());
    }
    int answer = 0;
    bool found = false;
    for (int r = -900; r <= 900; ++r) {
        const bool plainer = !found || std::abs(r) < std::abs(answer) || (std::abs(r) == std::abs(answer) && r > 0);
        if (worst[static_cast<std::size_t>(r + 900)] >= best - kEqualSignal && plainer) {
            answer = r;
            found = true;
        }
    }
    return {0, answer / 10.0};
}

// A two-axis sensor's best worst signal by looking everywhere: every whole
// degree of tilt -90..90 and rotation -180..180, then every 0.1 degree
// within half a degree of each that could hide the best (the signal moves
// by at most 2 per radian the axis turns), so within 0.0035 of the best.
double TwoAxisBest(const std::vector<reference::Line>& lines)
{
    std::vector<std::pair<int, int>> near;
    double coarse = 0;
    std::vector<double> worst;
    for (int t = -90; t <= 90; ++t)
        for (int r = -180; r <= 180; ++r) {
            worst.push_back(reference::WorstSignal(lines, t, r, false));
            coarse = std::max(coarse, worst.back());
        }
    double best = coarse;
    const double reach = 2 * M_PI / 180;
    std::size_t i = 0;
    for (int t = -90; t <= 90; ++t)
        for (int r = -180; r <= 180; ++r, ++i) {
            if (worst[i] < coarse - reach)
                continue;
            for (int dt = -5; dt <= 5; ++dt)
                for (int dr = -5; dr <= 5; ++dr)
                    best = std::max(best, reference::WorstSignal(lines, std::clamp(t * 10 + dt, -900, 900) / 10.0,
                                                                 (r * 10 + dr) / 10.0, false));
        }
    return best;
}

// What a row says of its own mounting, against the reference: the worst
// signal, usable, margin.
void ExpectRowHoldsItsMounting(const AzimuthRow& row, const std::vector<reference::Line>& lines, bool oneAxis,
                               double minAngle, const std::string& name)
{
    const double worst = reference::WorstSignal(lines, row.mounting.tilt, row.mounting.rotation, oneAxis);
    EXPECT_NEAR(row.worstSignal, worst, 1e-12) << name;
    EXPECT_EQ(row.usable, worst >= std::sin(2 * minAngle * M_PI / 180)) << name;
    EXPECT_NEAR(row.margin, std::asin(worst) * 90 / M_PI - minAngle, 1e-9) << name;
}

} // namespace

// Every azimuth of a one-axis sweep is the exhaustive search's answer for
// the lines laid there: the same mounting, the same worst signal.
TEST(AzimuthSweep, EveryOneAxisAzimuthIsTheExhaustiveSearchsAnswer)
{
    struct Case
    {
        const char* name;
        Site site;
        std::vector<double> pattern;
        double minAngle;
    };
    const Case cases[] = {
        // 78 E 10 N: lines north-south have a worst signal of 0.26.
        {"near the magnetic equator, with tie-lines", {-1.51, 7.56}, kTieLinePattern, 15},
        {"near the magnetic equator, lines", {-1.51, 7.56}, {0}, 15},
        // 20 E 30 S: usable azimuths that run past 0.
        {"large declination, lines", {-23.07, -64.83}, {0}, 28},
        {"three directions", {8, 10}, {0, 60, 120}, 15},
    };
    for (const Case& c : cases) {
        AzimuthSweepRules rules;
        rules.sensorType = kOrlanSensor;
        rules.pattern = c.pattern;
        rules.minAngle = c.minAngle;
        const std::vector<AzimuthRow> rows = SweepAzimuths(c.site.declination, c.site.inclination, rules);
        ASSERT_EQ(rows.size(), 180u) << c.name;
        int usable = 0;
        for (int a = 0; a < 180; ++a) {
            const std::string name = std::string(c.name) + ", azimuth " + std::to_string(a);
            const std::vector<reference::Line> lines = LinesAt(c.site, c.pattern, a);
            double best = 0;
            const Mounting answer = OneAxisAnswer(lines, best);
            const AzimuthRow& row = rows[static_cast<std::size_t>(a)];
            EXPECT_EQ(row.azimuth, a) << name;
            EXPECT_EQ(row.mounting.tilt, 0) << name;
            EXPECT_EQ(row.mounting.rotation, answer.rotation) << name;
            ExpectRowHoldsItsMounting(row, lines, true, c.minAngle, name);
            usable += row.usable;
        }
        // Each case has azimuths either side of the line between usable and not.
        EXPECT_GT(usable, 0) << c.name;
        EXPECT_LT(usable, 180) << c.name;
    }
}

// Sampled azimuths of two-axis sweeps: within a few thousandths of the best
// there is for the lines laid there, never above it.
TEST(AzimuthSweep, SampledTwoAxisAzimuthsReachTheBestThatExists)
{
    struct Case
    {
        const char* name;
        Site site;
        std::vector<double> pattern;
        std::vector<int> azimuths;
    };
    const Case cases[] = {
        {"mid-latitude, with tie-lines", {3, 65}, kTieLinePattern, {0, 37, 91, 150}},
        {"south, lines", {-12, -30}, {0}, {5, 78, 168}},
        {"steep field, with tie-lines", {104, -89.7}, kTieLinePattern, {23, 133}},
    };
    for (const Case& c : cases) {
        AzimuthSweepRules rules;
        rules.pattern = c.pattern;
        const std::vector<AzimuthRow> rows = SweepAzimuths(c.site.declination, c.site.inclination, rules);
        for (int a : c.azimuths) {
            const std::string name = std::string(c.name) + ", azimuth " + std::to_string(a);
            const std::vector<reference::Line> lines = LinesAt(c.site, c.pattern, a);
            const double best = TwoAxisBest(lines);
            const AzimuthRow& row = rows[static_cast<std::size_t>(a)];
            EXPECT_GE(row.worstSignal, best - kEqualSignal - 1e-12) << name;
            EXPECT_LE(row.worstSignal, best + 0.0035) << name;
            ExpectRowHoldsItsMounting(row, lines, false, rules.minAngle, name);
        }
    }
}

TEST(AzimuthSweep, UsableAzimuthsAsRanges)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> usable; // inclusive runs of usable azimuths, no wrap
        std::vector<AzimuthRange> ranges;
        std::string text;
    };
    const Case cases[] = {
        {"none", {}, {}, ""},
        {"every one", {{0, 179}}, {{0, 179}}, "any azimuth"},
        {"one run", {{20, 70}}, {{20, 70}}, "20 to 70 deg"},
        {"two runs", {{110, 160}, {20, 70}}, {{20, 70}, {110, 160}}, "20 to 70 deg or 110 to 160 deg"},
        {"past 0", {{0, 10}, {170, 179}}, {{170, 10}}, "170 to 10 deg"},
        {"past 0 and another", {{0, 3}, {50, 50}, {90, 95}, {178, 179}},
         {{50, 50}, {90, 95}, {178, 3}}, "50 deg, 90 to 95 deg or 178 to 3 deg"},
        {"up to 179", {{100, 179}}, {{100, 179}}, "100 to 179 deg"},
        {"from 0", {{0, 0}}, {{0, 0}}, "0 deg"},
        {"all but one", {{0, 88}, {90, 179}}, {{90, 88}}, "90 to 88 deg"},
    };
    for (const Case& c : cases) {
        std::vector<AzimuthRow> rows(180);
        for (int a = 0; a < 180; ++a)
            rows[static_cast<std::size_t>(a)].azimuth = a;
        for (const auto& [first, last] : c.usable)
            for (int a = first; a <= last; ++a)
                rows[static_cast<std::size_t>(a)].usable = true;
        EXPECT_EQ(UsableRanges(rows), c.ranges) << c.name;
        EXPECT_EQ(RangesText(c.ranges, " deg"), c.text) << c.name;
    }
}

TEST(AzimuthSweep, APlansHeadingsAsAPattern)
{
    struct Case
    {
        std::vector<double> headings, pattern;
    };
    const Case cases[] = {
        {{}, {0}},
        {{30}, {0}},
        {{10, 100}, {0, 90}},
        {{100, 10, 190, 280}, {0, 90}},   // reversed and repeated lines
        {{350, 80.4}, {0, 90}},           // to the whole degree, past 360
        {{5, 4.6}, {0}},                  // -0.4 rounds to the first
        {{0, 179.6}, {0}},                // 180 is the first line reversed
        {{45, 0, 90, -45}, {0, 45, 90, 135}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanPattern(c.headings), c.pattern) << testing::PrintToString(c.headings);
    }
    EXPECT_EQ(PatternText({0}), "lines");
    EXPECT_EQ(PatternText(kTieLinePattern), "lines with tie-lines across them");
    EXPECT_EQ(PatternText({0, 45, 90}), "3 line directions turned together");
}
