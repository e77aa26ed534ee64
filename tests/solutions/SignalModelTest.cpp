// The signal of a cesium sensor for every survey direction.
#include "core/common/Trace.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"
#include "reference/ReferenceSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<double> Signal(double declination, double inclination, double polar, double rotation)
{
    std::vector<double> values(360, -1.0);
    ComputeSignal(declination, inclination, polar, rotation, 1.0, values.data(), 360);
    return values;
}

TEST(SignalModel, AnUnrotatedOneAxisSensorSeesTheSameFieldAngleEverywhere)
{
    // Axis straight down, field 60 degrees below the horizontal: B = 30.
    for (double v : Signal(10, 60, 90, 0))
        EXPECT_NEAR(v, std::sin(120 * M_PI / 180), 1e-12);
}

TEST(SignalModel, AnAxisAlongTheLineGivesSinTwiceTheBearing)
{
    const std::vector<double> values = Signal(0, 0, 0, 0);
    for (int i = 0; i < 360; ++i)
        EXPECT_NEAR(values[i], std::fabs(std::sin(2 * i * M_PI / 180)), 1e-12) << "bearing " << i;
    for (int i : {0, 90, 180, 270})
        EXPECT_NEAR(values[i], 0, 1e-12);
    for (int i : {45, 135, 225, 315})
        EXPECT_NEAR(values[i], 1, 1e-12);
}

TEST(SignalModel, ANegativeDeclinationCountsFromNorthAsItsPositiveTwin)
{
    EXPECT_EQ(Signal(-20, 35, 60, 25), Signal(340, 35, 60, 25));
}

TEST(SignalModel, BearingsTurnClockwiseAndRotationTurnsTheAxisToStarboard)
{
    struct Case { double declination, inclination, polar, rotation; int bearing; double value; };
    const Case cases[] = {
        // Axis 45 degrees down from forward, horizontal field.
        {10, 0, 45, 0, 10, 1},   // line to magnetic north: B = 45
        {10, 0, 45, 0, 100, 0},  // line to magnetic east: the field lies across the axis
        // Axis level and to starboard; magnetic north at 330.
        {-30, 0, 90, 90, 240, 0}, // magnetic north to starboard: along the axis
        {-30, 0, 90, 90, 285, 1}, // magnetic north 45 degrees to starboard
        {-30, 0, 90, -90, 285, 1},
        {-30, 0, 90, 90, 60, 0},  // magnetic north to port: along the axis, reversed
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Signal(c.declination, c.inclination, c.polar, c.rotation)[c.bearing], c.value, 1e-12)
            << "declination " << c.declination << " bearing " << c.bearing;
}

// A line is flown out and back: its two values are the compass's at the
// bearing and at the bearing + 180, and they differ wherever the rotated or
// tilted axis meets the field's horizontal part differently either way.
TEST(SignalModel, OneLineIsTheCompassAtItsBearingAndItsReverse)
{
    struct Case { double declination, inclination, polar, rotation; int bearing; };
    const Case cases[] = {
        {3.75, 61.35, 90, 30, 90}, {-12, -35, 60, 25, 17}, {170, 10, 30, -70, 300},
        {-20, 40, 50, 60, 359},    {8, 72, 75, -40, 250},  {0, -60, 120, 15, 0},
    };
    for (const Case& c : cases) {
        const std::vector<double> compass = Signal(c.declination, c.inclination, c.polar, c.rotation);
        const double out = compass[static_cast<std::size_t>(c.bearing)];
        const double back = compass[static_cast<std::size_t>((c.bearing + 180) % 360)];
        ASSERT_GT(std::fabs(out - back), 0.05) << "a case where the ways differ, bearing " << c.bearing;
        const LineSignal line = SignalOnLine(c.declination, c.inclination, c.polar, c.rotation, c.bearing);
        EXPECT_NEAR(line.forward, out, 1e-12) << "bearing " << c.bearing;
        EXPECT_NEAR(line.reverse, back, 1e-12) << "bearing " << c.bearing;
        EXPECT_NEAR(line.Worst(), std::min(out, back), 1e-12) << "bearing " << c.bearing;
    }
}

// 45 N 10 E (declination 3.75, inclination 61.35 in 2026), lines east-west,
// tilt 0 (axis across the line, polar angle 90), rotation 30: the axis leans
// to starboard, towards the south on eastbound lines. With the field's
// northward horizontal part cos I cos D and its downward part sin I, cos B is
// cos I sin(D - bearing) sin 30 + sin I cos 30: 0.520 eastbound, 0.999
// westbound, where the axis nearly lies on the field.
TEST(SignalModel, EastboundAndWestboundDifferForARotatedSensor)
{
    const double D = 3.75, I = 61.35, r = 30;
    const auto byHand = [&](double bearing) {
        const double c = std::cos(I * reference::kDegree) * std::sin((D - bearing) * reference::kDegree) *
                             std::sin(r * reference::kDegree) +
                         std::sin(I * reference::kDegree) * std::cos(r * reference::kDegree);
        return std::fabs(std::sin(2 * std::acos(c)));
    };
    const LineSignal east = SignalOnLine(D, I, 90, r, 90);
    EXPECT_NEAR(east.forward, 0.889, 0.0005);
    EXPECT_NEAR(east.reverse, 0.079, 0.0005);
    EXPECT_NEAR(east.forward, byHand(90), 1e-12);
    EXPECT_NEAR(east.reverse, byHand(270), 1e-12);
    EXPECT_NEAR(east.forward, reference::Signal(D, I, 90, 0, r, false), 1e-12);
    EXPECT_NEAR(east.reverse, reference::Signal(D, I, 270, 0, r, false), 1e-12);
    const LineSignal west = SignalOnLine(D, I, 90, r, 270);
    EXPECT_NEAR(west.forward, east.reverse, 1e-12);
    EXPECT_NEAR(west.reverse, east.forward, 1e-12);
}

TEST(SignalModel, StaysDefinedWhereTheFieldRunsAlongTheAxis)
{
    // Axis put on the field of bearing 0; rounding may carry cos B past 1.
    for (int d = 0; d < 360; d += 7) {
        for (int inc = -85; inc <= 85; inc += 10) {
            const double D = d * M_PI / 180, I = inc * M_PI / 180;
            const double polar = std::acos(std::cos(I) * std::cos(D)) * 180 / M_PI;
            const double rotation = std::atan2(std::cos(I) * std::sin(D), std::sin(I)) * 180 / M_PI;
            double value = -1;
            ComputeSignal(d, inc, polar, rotation, 1.0, &value, 1);
            ASSERT_FALSE(std::isnan(value)) << "declination " << d << " inclination " << inc;
            EXPECT_NEAR(value, 0, 1e-6);
        }
    }
}

// Which way a crew turns the sensor for a mounting: where its lower end lies
// with respect to the line and the direction of travel, and how far it leans
// seen from behind.
TEST(SensorAxis, WhereTheLowerEndLies)
{
    enum Side { kLeft = -1, kOnTheLine = 0, kRight = 1 };
    enum Along { kBehind = -1, kAcross = 0, kAhead = 1 };
    struct Case
    {
        int type;
        double tilt, rotation;
        Side side;
        Along along;
    };
    const Case cases[] = {
        {kGenericSensor, 0, 0, kOnTheLine, kAcross},
        {kGenericSensor, 15, 40, kRight, kAhead}, // what SOLUTION gives at 64 N 26 E, heading 30
        {kGenericSensor, 15, -40, kLeft, kAhead},
        {kGenericSensor, -15, 40, kRight, kBehind},
        {kGenericSensor, -30, -30, kLeft, kBehind},
        {kGenericSensor, 40, 0, kOnTheLine, kAhead},
        {kGenericSensor, 0, 30, kRight, kAcross},
        {kGenericSensor, 0, -89, kLeft, kAcross},
        {kOrlanSensor, 45, 30, kRight, kAcross}, // its tilt plays no part
        {kOrlanSensor, -45, -30, kLeft, kAcross},
    };
    const auto sign = [](double v) { return std::fabs(v) < 1e-12 ? 0 : v > 0 ? 1 : -1; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " tilt " << c.tilt << " rotation " << c.rotation);
        const SensorAxis axis = SensorAxisOf(c.type, c.tilt, c.rotation);
        EXPECT_NEAR(std::hypot(axis.forward, axis.right, axis.down), 1, 1e-12);
        EXPECT_GT(axis.down, 0); // the vector points to the lower end
        EXPECT_EQ(sign(axis.right), c.side);
        EXPECT_EQ(sign(axis.forward), c.along);
        EXPECT_NEAR(std::atan2(axis.right, axis.down) * 180 / M_PI, c.rotation, 1e-9);
        if (c.type == kGenericSensor) {
            EXPECT_NEAR(std::asin(axis.forward) * 180 / M_PI, c.tilt, 1e-9);
        }
    }
}

std::vector<std::string> g_traced;

TEST(SignalModel, TracesItsInputsAndWritesNothingForNoValues)
{
    double untouched = -1;
    SetTraceSink([](const char* line) { g_traced.emplace_back(line); });
    ComputeSignal(-20.5, 60, 90, 0, 1.0, &untouched, 0);
    SetTraceSink(nullptr);
    EXPECT_EQ(untouched, -1);
    EXPECT_EQ(g_traced, std::vector<std::string>{"d_mag=-20.500000 i_mag=60.000000 dip=90.000000 rot=0.000000\n"});
}

} // namespace
