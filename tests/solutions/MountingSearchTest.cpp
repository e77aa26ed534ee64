// The one mounting for a survey plan, measured against a brute-force search
// that scores mountings with the signal worked out on its own
// (reference/ReferenceSignal.h), not with the search's WorstSignal.
#include "core/solutions/MountingSearch.h"

#include "core/solutions/Sensor.h"
#include "reference/ReferenceSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A mounting's worst signal over the lines, each flown both ways, by the
// reference formula.
std::vector<reference::Line> ReferenceLines(const std::vector<SurveyLine>& lines)
{
    std::vector<reference::Line> out;
    for (const SurveyLine& l : lines)
        out.push_back({l.declination, l.inclination, l.heading});
    return out;
}

double ReferenceWorst(int sensorType, const Mounting& m, const std::vector<SurveyLine>& lines)
{
    return reference::WorstSignal(ReferenceLines(lines), m.tilt, m.rotation, sensorType == kOrlanSensor);
}

// The best worst signal found by looking everywhere: every whole degree of
// tilt -90..90 and rotation -180..180, then every 0.1 degree within half a
// degree of each whole-degree mounting that could hide the best. The signal
// moves by at most 2 per radian the axis turns, so the best of all lies
// within reach of such a mounting, and within 0.05 degree of tilt and of
// rotation from a mounting looked at: the result is within 0.0035 of it.
double BruteForceBest(int sensorType, const std::vector<SurveyLine>& surveyLines)
{
    const std::vector<reference::Line> lines = ReferenceLines(surveyLines);
    const auto worst = [&](double tilt, double rotation) {
        return reference::WorstSignal(lines, tilt, rotation, sensorType == kOrlanSensor);
    };
    if (sensorType == kOrlanSensor) {
        double best = 0;
        for (int r = -1800; r <= 1800; ++r)
            best = std::max(best, worst(0, r / 10.0));
        return best;
    }
    struct Point
    {
        int tilt, rotation;
        double value;
    };
    std::vector<Point> coarse;
    double coarseBest = 0;
    for (int t = -90; t <= 90; ++t)
        for (int r = -180; r <= 180; ++r) {
            coarse.push_back({t, r, worst(t, r)});
            coarseBest = std::max(coarseBest, coarse.back().value);
        }
    const double reach = 2 * (0.5 + 0.5) * M_PI / 180;
    double best = coarseBest;
    for (const Point& p : coarse) {
        if (p.value < coarseBest - reach)
            continue;
        for (int i = -5; i <= 5; ++i)
            for (int j = -5; j <= 5; ++j) {
                const int t = std::clamp(p.tilt * 10 + i, -900, 900);
                best = std::max(best, worst(t / 10.0, (p.rotation * 10 + j) / 10.0));
            }
    }
    return best;
}

// Lines of one heading each at one site.
std::vector<SurveyLine> AtSite(double declination, double inclination, const std::vector<double>& headings)
{
    std::vector<SurveyLine> lines;
    for (double h : headings)
        lines.push_back({declination, inclination, h});
    return lines;
}

} // namespace

TEST(MountingSearch, WithinAFewThousandthsOfTheBestThatExists)
{
    struct Case
    {
        const char* name;
        int sensor;
        std::vector<SurveyLine> lines;
    };
    const std::vector<Case> cases = {
        {"lines and tie-lines, two blocks", kGenericSensor, AtSite(3, 65, {0, 90, 45, 135})},
        {"lines and tie-lines, south", kGenericSensor, AtSite(-12, -30, {90, 0})},
        {"one line", kGenericSensor, AtSite(-10, 70, {20})},
        {"every 22.5 degrees", kGenericSensor, AtSite(8, 40, {0, 22.5, 45, 67.5, 90, 112.5, 135, 157.5})},
        {"steep field, every 30 degrees", kGenericSensor, AtSite(-8, -75, {0, 30, 60, 90, 120, 150})},
        {"lines across a changing field", kGenericSensor,
         {{2, 60, 30}, {5, 62, 30}, {9, 64, 120}, {14, 66, 120}, {20, 69, 75}}},
        {"one-axis, lines and tie-lines", kOrlanSensor, AtSite(0, 60, {45, 135})},
        {"one-axis, one line", kOrlanSensor, AtSite(-5, 30, {10})},
    };
    double largestShortfall = 0;
    for (const Case& c : cases) {
        const MountingChoice choice = FindBestMounting(c.sensor, c.lines);
        const double best = BruteForceBest(c.sensor, c.lines);
        std::cout << "[ measured ] " << c.name << ": brute force " << best << ", search " << choice.worstSignal
                  << " at tilt " << choice.mounting.tilt << ", rotation " << choice.mounting.rotation << "\n";
        largestShortfall = std::max(largestShortfall, best - choice.worstSignal);
        // The search finds the best of the 0.1-degree lattice the brute force
        // looks at part of, or a plainer mounting as good within kEqualSignal.
        EXPECT_GE(choice.worstSignal, best - kEqualSignal - 1e-12) << c.name;
        // No better than the best there is: the value is the mounting's own.
        EXPECT_LE(choice.worstSignal, best + 0.0035) << c.name;
        EXPECT_NEAR(choice.worstSignal, ReferenceWorst(c.sensor, choice.mounting, c.lines), 1e-12) << c.name;
        EXPECT_LE(std::fabs(choice.mounting.tilt), 90) << c.name;
        EXPECT_LE(std::fabs(choice.mounting.rotation), 90) << c.name;
        EXPECT_DOUBLE_EQ(choice.mounting.rotation * 10, std::round(choice.mounting.rotation * 10)) << c.name;
        EXPECT_DOUBLE_EQ(choice.mounting.tilt * 10, std::round(choice.mounting.tilt * 10)) << c.name;
        if (c.sensor == kOrlanSensor) {
            EXPECT_EQ(choice.mounting.tilt, 0) << c.name;
        }
    }
    RecordProperty("largest_shortfall", std::to_string(largestShortfall));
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

// The answer of the search against every mounting of the lattice looked at:
// the best worst signal there, and the plainest within kEqualSignal of it.
TEST(MountingSearch, TheAnswerIsThePlainestOfTheEquallyGoodOnTheWholeLattice)
{
    struct Case
    {
        const char* name;
        int sensor;
        std::vector<SurveyLine> lines;
    };
    const std::vector<Case> cases = {
        // 64 N 26 E, lines at 30 and 120: far-apart mountings within a
        // thousandth of each other (38.1/24.1, 18.6/-40.7, -18.6/40.7).
        {"lines and tie-lines, Finland", kGenericSensor, AtSite(12.47, 75.86, {30, 120})},
        {"two rings meet", kGenericSensor, AtSite(0, 0, {0, 90})},
        {"lines and tie-lines, south", kGenericSensor, AtSite(-12, -30, {90, 0})},
        {"one-axis, lines and tie-lines", kOrlanSensor, AtSite(-15.54, -24.72, {20, 110})},
    };
    for (const Case& c : cases) {
        const int tiltLimit = c.sensor == kOrlanSensor ? 0 : 900;
        std::vector<double> worst;
        double best = 0;
        for (int t = -tiltLimit; t <= tiltLimit; ++t)
            for (int r = -900; r <= 900; ++r) {
                worst.push_back(ReferenceWorst(c.sensor, {t / 10.0, r / 10.0}, c.lines));
                best = std::max(best, worst.back());
            }
        Mounting answer;
        bool found = false;
        std::size_t i = 0;
        for (int t = -tiltLimit; t <= tiltLimit; ++t)
            for (int r = -900; r <= 900; ++r, ++i) {
                const Mounting m{t / 10.0, r / 10.0};
                if (worst[i] >= best - kEqualSignal && (!found || PlainerMounting(m, answer))) {
                    answer = m;
                    found = true;
                }
            }
        const MountingChoice choice = FindBestMounting(c.sensor, c.lines);
        std::cout << "[ measured ] " << c.name << ": best " << best << "; answer " << choice.mounting.tilt << "/"
                  << choice.mounting.rotation << ", " << choice.worstSignal << "\n";
        EXPECT_EQ(choice.mounting.tilt, answer.tilt) << c.name;
        EXPECT_EQ(choice.mounting.rotation, answer.rotation) << c.name;
        EXPECT_GE(choice.worstSignal, best - kEqualSignal) << c.name;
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

TEST(MountingSearch, UsableSignalAndMargin)
{
    EXPECT_NEAR(UsableSignal(15), 0.5, 1e-12);
    EXPECT_NEAR(UsableSignal(45), 1.0, 1e-12);
    EXPECT_NEAR(SignalMargin(0.5, 15), 0, 1e-9);
    EXPECT_NEAR(SignalMargin(1.0, 15), 30, 1e-9);
    EXPECT_NEAR(SignalMargin(0.0, 15), -15, 1e-9);
    EXPECT_NEAR(SignalMargin(std::sin(2 * 20 * M_PI / 180), 15), 5, 1e-9);
}
