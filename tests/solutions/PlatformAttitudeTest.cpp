// The platform's attitude: which way it turns the sensor, the lowest signal
// over a range of attitudes against a look at a fine grid of them, and the
// search over a lattice of mountings and a range of attitudes against a look
// at every mounting, each scored with the platform and the signal worked out
// on their own (reference/ReferencePlatform.h).
#include "core/solutions/PlatformAttitude.h"

#include "core/solutions/MountingSearch.h"
#include "core/solutions/Sensor.h"
#include "reference/ReferencePlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace {

constexpr double kDeg = M_PI / 180;

// How far a look at a grid 0.05 degrees apart can stand above the lowest
// signal: every attitude lies within 0.075 degrees of the axes' sum of one
// of its points, and the signal moves by no more than twice the angle.
constexpr double kGridReach = 2 * 0.075 * kDeg;

reference::PlatformVector Ref(const SensorAxis& a)
{
    return {a.forward, a.right, a.down};
}

reference::PlatformVector Ref(const FieldDirection& f)
{
    return {f.forward, f.right, f.down};
}

reference::Range Ref(const AttitudeRange& r)
{
    return {r.min, r.max};
}

AttitudeBox Box(AttitudeRange pitch, AttitudeRange roll, AttitudeRange yaw)
{
    AttitudeBox box;
    box.pitch = pitch;
    box.roll = roll;
    box.yaw = yaw;
    return box;
}

} // namespace

// Nose up tilts the forward axis up; right side down swings the down axis
// (the sensor's lower end) to the left, the opposite of a positive
// rotation; nose right turns forward to the right; and the order is yaw,
// then pitch, then roll about the axes as they stand.
TEST(PlatformAttitude, WhichWayThePlatformTurnsTheSensor)
{
    const double c = std::cos(10 * kDeg), s = std::sin(10 * kDeg);
    struct Case
    {
        const char* name;
        SensorAxis mounted;
        PlatformAttitude attitude;
        SensorAxis expected;
    };
    const SensorAxis forward{1, 0, 0}, right{0, 1, 0}, down{0, 0, 1};
    const Case cases[] = {
        {"nose up 10: forward rises", forward, {10, 0, 0}, {c, 0, -s}},
        {"nose up 10: down swings forward", down, {10, 0, 0}, {s, 0, c}},
        {"right side down 10: down swings left", down, {0, 10, 0}, {0, -s, c}},
        {"right side down 10: right sinks", right, {0, 10, 0}, {0, c, s}},
        {"nose right 10: forward turns right", forward, {0, 0, 10}, {c, s, 0}},
        {"nose right 10: down stays", down, {0, 0, 10}, down},
        {"pitch, then yaw: down to forward, then to right", down, {90, 0, 90}, right},
        {"roll, then pitch: right to down, then to forward", right, {90, 90, 0}, forward},
        {"a level mount rolled right side down is rotated left",
         SensorAxisOf(kGenericSensor, 20, 0), {0, 10, 0}, SensorAxisOf(kGenericSensor, 20, -10)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const SensorAxis got = OnPlatform(k.mounted, k.attitude);
        EXPECT_NEAR(got.forward, k.expected.forward, 1e-12);
        EXPECT_NEAR(got.right, k.expected.right, 1e-12);
        EXPECT_NEAR(got.down, k.expected.down, 1e-12);
        const reference::PlatformVector ref = reference::OnPlatform(
            Ref(k.mounted), reference::PlatformAxes(k.attitude.pitch, k.attitude.roll, k.attitude.yaw));
        EXPECT_NEAR(got.forward, ref.forward, 1e-12);
        EXPECT_NEAR(got.right, ref.right, 1e-12);
        EXPECT_NEAR(got.down, ref.down, 1e-12);
    }
}

// The lowest signal over a box of attitudes, the inside included, against a
// fine grid of attitudes: never above any attitude's signal, and no lower
// than the grid can resolve. Among the cases: the field along the axis only
// inside the box, and the field crossing the plane across the axis there.
TEST(PlatformAttitude, LowestSignalOverTheBoxAgainstAFineGrid)
{
    struct Case
    {
        const char* name;
        FieldDirection field;
        SensorAxis mounted;
        AttitudeBox box;
        double expected; // < 0: none known beforehand
    };
    const FieldDirection vertical{0, 0, 1};
    const SensorAxis upright{0, 0, 1};
    const Case cases[] = {
        // The corners keep 0.47; at pitch 0, roll 0 the field runs along the axis.
        {"the axis inside, corners clear", vertical, upright, Box({-4, 12}, {-3, 9}, {-10, 10}), 0},
        {"the axis just outside", vertical, upright, Box({2, 12}, {3, 9}, {-10, 10}),
         // cos B = cos p cos r, highest at the corner nearest level
         2 * std::cos(2 * kDeg) * std::cos(3 * kDeg) *
             std::sqrt(1 - std::pow(std::cos(2 * kDeg) * std::cos(3 * kDeg), 2))},
        {"a level field crosses the plane across an upright axis", FieldInLineFrame(0, 0, 0), upright,
         Box({-3, 5}, {0, 0}, {0, 0}), 0},
        {"crab only, a level field", FieldInLineFrame(20, 10, 0), SensorAxisOf(kGenericSensor, 30, 10),
         Box({0, 0}, {0, 0}, {-15, 15}), -1},
        {"a multirotor nose down", FieldInLineFrame(12.5, 75.9, 30), SensorAxisOf(kGenericSensor, 38.1, 24.1),
         Box({-12, -4}, {-5, 5}, {-10, 10}), -1},
        {"the way back", Reversed(FieldInLineFrame(12.5, 75.9, 30)), SensorAxisOf(kGenericSensor, 38.1, 24.1),
         Box({-12, -4}, {-5, 5}, {-10, 10}), -1},
        {"a towed bird", FieldInLineFrame(-3, -35, 120), SensorAxisOf(kGenericSensor, -20, 35),
         Box({-10, 10}, {-20, 20}, {-20, 20}), -1},
        {"a cart", FieldInLineFrame(5, 60, 0), SensorAxisOf(kGenericSensor, 0, 0), Box({-5, 5}, {-5, 5}, {0, 0}), -1},
        {"one-axis sensor, a fixed wing", FieldInLineFrame(2, 45, 75), SensorAxisOf(kOrlanSensor, 0, 40),
         Box({0, 6}, {-15, 15}, {-8, 8}), -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const double got = LowestSignal(k.field, k.mounted, k.box);
        const double ref = reference::LowestSignal(Ref(k.field), Ref(k.mounted), Ref(k.box.pitch), Ref(k.box.roll),
                                                   Ref(k.box.yaw));
        std::cout << "[ measured ] " << k.name << ": " << got << ", grid " << ref << "\n";
        EXPECT_LE(got, ref + 1e-8);
        EXPECT_GE(got, ref - kGridReach);
        if (k.expected >= 0) {
            EXPECT_NEAR(got, k.expected, 1e-6);
        }
        // Stopped early below a floor: some value between the lowest and it.
        if (got > 0.01) {
            const double early = LowestSignal(k.field, k.mounted, k.box, got + 0.01);
            EXPECT_GE(early, got - 1e-9);
            EXPECT_LT(early, got + 0.01);
        }
    }
    // A level box is the signal itself.
    const SensorAxis axis = SensorAxisOf(kGenericSensor, 12, -7);
    const FieldDirection field = FieldInLineFrame(3, 65, 45);
    EXPECT_EQ(LowestSignal(field, axis, AttitudeBox{}), SignalAt(field, axis));
}

namespace {

// Every mounting of a lattice looked at over a grid of attitudes with the
// reference signal, the best the grid lets through then looked at closely.
struct Judged
{
    Mounting mounting;
    double grid; // the lowest over the grid's attitudes: no lower than the lowest over the box
};

std::vector<reference::PlatformVector> Fields(const std::vector<SurveyLine>& lines)
{
    std::vector<reference::PlatformVector> fields;
    for (const SurveyLine& l : lines)
        for (double heading : {l.heading, l.heading + 180})
            fields.push_back(reference::FieldOnPlatform(l.declination, l.inclination, heading));
    return fields;
}

double ReferenceWorst(const std::vector<reference::PlatformVector>& fields, const reference::PlatformVector& axis,
                      const AttitudeBox& box)
{
    double worst = 1;
    for (const reference::PlatformVector& f : fields)
        worst = std::min(worst, reference::LowestSignal(f, axis, Ref(box.pitch), Ref(box.roll), Ref(box.yaw)));
    return worst;
}

} // namespace

// The search over a mount's detents and a range of attitudes is the best of
// its lattice over the whole box, checked against every mounting: its worst
// signal holds at every attitude looked at, no mounting does better by more
// than a fine grid of attitudes can resolve, and no plainer mounting comes
// within kEqualSignal of it.
TEST(PlatformAttitude, SearchOverAttitudesAgainstALookAtEveryMounting)
{
    struct Case
    {
        const char* name;
        int sensor;
        std::vector<SurveyLine> lines;
        double step;
        AttitudeBox box;
        double tiltMin = -90, tiltMax = 90, rotationMin = 0, rotationMax = 0; // a part of the lattice, if given
    };
    const std::vector<SurveyLine> finland = {{12.47, 75.86, 30}, {12.47, 75.86, 120}};
    const std::vector<SurveyLine> south = {{-12, -30, 90}, {-12, -30, 0}};
    // Enough directions for the tree to bound boxes of them.
    std::vector<SurveyLine> fan;
    for (int i = 0; i < 20; ++i)
        fan.push_back({2 + 0.2 * i, 58 + 0.4 * i, 9.0 * i});
    const Case cases[] = {
        {"a multirotor nose down, 5-degree detents", kGenericSensor, finland, 5, Box({-12, -4}, {-5, 5}, {-10, 10})},
        {"a towed bird, 10-degree detents", kGenericSensor, south, 10, Box({-5, 5}, {-15, 15}, {-15, 15})},
        {"a cart, 7.5-degree detents (rotation all round)", kGenericSensor, {{3, 65, 0}, {3, 65, 45}}, 7.5,
         Box({-5, 5}, {-5, 5}, {0, 0})},
        {"lines at every heading, 10-degree detents", kGenericSensor, fan, 10, Box({-5, 5}, {-8, 8}, {-10, 10})},
        // Finer than a degree the rule allows kSearchTolerance.
        {"half-degree steps, a mount that reaches only so far", kGenericSensor, finland, 0.5,
         Box({-12, -4}, {-5, 5}, {-10, 10}), -45, -30, -25, -10},
        {"one-axis sensor, 5-degree detents", kOrlanSensor, {{-15.54, -24.72, 20}, {-15.54, -24.72, 110}}, 5,
         Box({-3, 3}, {-8, 8}, {-5, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MountingLattice lattice = MountLattice(c.step, c.box);
        if (c.rotationMin < c.rotationMax) {
            lattice.tiltMin = c.tiltMin;
            lattice.tiltMax = c.tiltMax;
            lattice.rotationMin = c.rotationMin;
            lattice.rotationMax = c.rotationMax;
        }
        const double tolerance = c.step >= kExactLatticeStep ? 0.0 : kSearchTolerance;
        const MountingChoice choice = FindBestMounting(c.sensor, c.lines, lattice);
        const std::vector<reference::PlatformVector> fields = Fields(c.lines);
        const bool oneAxis = c.sensor == kOrlanSensor;

        // Every mounting over a 1-degree grid of attitudes.
        std::vector<Judged> judged;
        for (double t = oneAxis ? 0 : lattice.tiltMin; t <= (oneAxis ? 0 : lattice.tiltMax) + 1e-9; t += c.step)
            for (double r = lattice.rotationMin; r <= lattice.rotationMax + 1e-9; r += c.step) {
                const reference::PlatformVector axis = reference::MountingAxis(t, r, oneAxis);
                double worst = 1;
                for (const reference::PlatformVector& f : fields)
                    worst = std::min(worst, reference::LowestOnGrid(f, axis, Ref(c.box.pitch), Ref(c.box.roll),
                                                                    Ref(c.box.yaw), 1.0)
                                                .signal);
                judged.push_back({{std::round(t * 10) / 10, std::round(r * 10) / 10}, worst});
            }
        const reference::PlatformVector answerAxis = reference::MountingAxis(choice.mounting.tilt,
                                                                              choice.mounting.rotation, oneAxis);
        const double answer = ReferenceWorst(fields, answerAxis, c.box);
        std::cout << "[ measured ] " << c.name << ": " << choice.mounting.tilt << "/" << choice.mounting.rotation
                  << ", worst " << choice.worstSignal << ", closely " << answer << "\n";
        EXPECT_LE(choice.worstSignal, answer + 1e-8);
        EXPECT_GE(choice.worstSignal, answer - kGridReach);
        EXPECT_GE(choice.worstSignal, choice.bestFound - kEqualSignal);
        int closely = 0;
        for (const Judged& j : judged) {
            // The grid stands above the box's lowest: only a mounting it
            // puts above the answer's could be better, or a plainer one
            // within kEqualSignal of it.
            const bool better = j.grid > choice.bestFound + tolerance + 1e-8;
            const bool plainerAndEqual =
                PlainerMounting(j.mounting, choice.mounting) && j.grid >= choice.bestFound - kEqualSignal;
            if (!better && !plainerAndEqual)
                continue;
            ++closely;
            const double worst =
                ReferenceWorst(fields, reference::MountingAxis(j.mounting.tilt, j.mounting.rotation, oneAxis), c.box);
            SCOPED_TRACE(testing::Message() << j.mounting.tilt << "/" << j.mounting.rotation);
            EXPECT_LE(worst, choice.bestFound + tolerance + kGridReach);
            if (plainerAndEqual) {
                EXPECT_LT(worst, choice.bestFound - kEqualSignal + kGridReach);
            }
        }
        std::cout << "[ measured ]   " << judged.size() << " mountings, " << closely << " looked at closely\n";
    }
}
