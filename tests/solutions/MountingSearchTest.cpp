// The one mounting for a survey plan, measured against a brute-force search.
#include "solutions/MountingSearch.h"

#include "maps/SignalModel.h"
#include "solutions/Sensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The best worst signal found by looking everywhere: every whole degree of
// tilt -90..90 and rotation -180..180, then every 0.05 degree around each
// whole-degree mounting that could hide the best (the signal moves by at most
// 2 per radian the axis turns, so the best lies within reach of one of them).
// The result is within 0.0017 of the best of all.
double BruteForceBest(int sensorType, const std::vector<SurveyLine>& lines)
{
    const double tiltLimit = sensorType == kOrlanSensor ? 0 : 90;
    if (sensorType == kOrlanSensor) {
        double best = 0;
        for (int r = -3600; r <= 3600; ++r)
            best = std::max(best, WorstSignal(sensorType, {0, r * 0.05}, lines));
        return best;
    }
    struct Point
    {
        double tilt, rotation, value;
    };
    std::vector<Point> coarse;
    double coarseBest = 0;
    for (double t = -tiltLimit; t <= tiltLimit; t += 1)
        for (double r = -180; r <= 180; r += 1) {
            coarse.push_back({t, r, WorstSignal(sensorType, {t, r}, lines)});
            coarseBest = std::max(coarseBest, coarse.back().value);
        }
    const double reach = 2 * (0.5 + 0.5) * M_PI / 180;
    double best = coarseBest;
    for (const Point& p : coarse) {
        if (p.value < coarseBest - reach)
            continue;
        for (int i = -10; i <= 10; ++i)
            for (int j = -10; j <= 10; ++j) {
                const double t = std::clamp(p.tilt + i * 0.05, -90.0, 90.0);
                best = std::max(best, WorstSignal(sensorType, {t, p.rotation + j * 0.05}, lines));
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
        {"steep field, every 22.5 degrees", kGenericSensor,
         AtSite(8, 85, {0, 22.5, 45, 67.5, 90, 112.5, 135, 157.5})},
        {"lines across a changing field", kGenericSensor,
         {{2, 60, 30}, {5, 62, 30}, {9, 64, 120}, {14, 66, 120}, {20, 69, 75}}},
        {"one-axis, lines and tie-lines", kOrlanSensor, AtSite(0, 60, {45, 135})},
        {"one-axis, one line", kOrlanSensor, AtSite(-5, 30, {10})},
    };
    double largestShortfall = 0;
    for (const Case& c : cases) {
        const MountingChoice choice = FindBestMounting(c.sensor, c.lines);
        const double best = BruteForceBest(c.sensor, c.lines);
        std::printf("[ measured ] %-35s best %.5f  found %.5f at tilt %g, rotation %g\n", c.name, best,
                    choice.worstSignal, choice.mounting.tilt, choice.mounting.rotation);
        largestShortfall = std::max(largestShortfall, best - choice.worstSignal);
        EXPECT_GE(choice.worstSignal, best - 0.005) << c.name;
        // No better than the best there is: the value is the mounting's own.
        EXPECT_LE(choice.worstSignal, best + 0.0017) << c.name;
        EXPECT_DOUBLE_EQ(choice.worstSignal, WorstSignal(c.sensor, choice.mounting, c.lines)) << c.name;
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

TEST(MountingSearch, OfEquallyGoodMountingsThePlainerWins)
{
    struct Case
    {
        const char* name;
        int sensor;
        std::vector<SurveyLine> lines;
        Mounting expected;
        double worst;
    };
    const std::vector<Case> cases = {
        // At the magnetic equator a line along magnetic north has the field
        // along the line both ways: every axis 45 degrees off the line gives
        // full signal, whatever its rotation.
        {"a ring of best mountings", kGenericSensor, AtSite(0, 0, {0}), {45, 0}, 1.0},
        // A one-axis sensor across that line sees no field at any rotation.
        {"nothing to gain", kOrlanSensor, AtSite(0, 0, {0}), {0, 0}, 0.0},
        // No lines: every mounting is as good as any other.
        {"no lines", kGenericSensor, {}, {0, 0}, 1.0},
        // Mirror images: a line across magnetic north at the equator is met
        // alike by rotations r and -r.
        {"mirror images", kOrlanSensor, AtSite(0, 0, {90}), {0, 45}, 1.0},
    };
    for (const Case& c : cases) {
        const MountingChoice choice = FindBestMounting(c.sensor, c.lines);
        EXPECT_NEAR(choice.mounting.tilt, c.expected.tilt, 1e-9) << c.name;
        EXPECT_NEAR(choice.mounting.rotation, c.expected.rotation, 1e-9) << c.name;
        EXPECT_NEAR(choice.worstSignal, c.worst, 1e-9) << c.name;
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

TEST(MountingSearch, MidpointAndHeadingOnTheGreatCircle)
{
    struct Case
    {
        double lon0, lat0, lon1, lat1;
        MidpointResult result;
        double lon, lat, heading;
    };
    const std::vector<Case> cases = {
        {0, 0, 10, 0, MidpointResult::Found, 5, 0, 90},
        {0, 10, 0, 0, MidpointResult::Found, 0, 5, 180},
        // Across 180 degrees: the short way, and north of the ends' parallel.
        {179, 10, -179, 10, MidpointResult::Found, 180, 10.0015, 90},
        {-179, 10, 179, 10, MidpointResult::Found, 180, 10.0015, -90},
        // Over the pole's side: the great circle heads off north-east and
        // comes down north-west; at its midpoint it runs east.
        {-30, 60, 30, 60, MidpointResult::Found, 0, 63.43, 90},
        {12, 40, 372, 40, MidpointResult::SamePoint, 0, 0, 0},
        {0, 0, 180, 0, MidpointResult::Antipodal, 0, 0, 0},
        {0, 80, 180, 80, MidpointResult::AtPole, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LineMidpoint m;
        const MidpointResult result = GreatCircleMidpoint(c.lon0, c.lat0, c.lon1, c.lat1, m);
        const std::string name = std::to_string(c.lon0) + "," + std::to_string(c.lat0) + " to " +
                                 std::to_string(c.lon1) + "," + std::to_string(c.lat1);
        ASSERT_EQ(static_cast<int>(result), static_cast<int>(c.result)) << name;
        if (result != MidpointResult::Found)
            continue;
        EXPECT_NEAR(std::remainder(m.longitude - c.lon, 360), 0, 1e-9) << name;
        EXPECT_NEAR(m.latitude, c.lat, 0.005) << name;
        EXPECT_EQ(m.heading, c.heading) << name; // exact where exact is due
    }
}
