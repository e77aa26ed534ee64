// The scene's geometry without a window: the sensor axis from rotation and
// polar angle, and the turn that lays the body onto it.
#include "GermanLocale.h"
#include "core/common/Trace.h"
#include "gui/view3d/Mag3DModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string g_traced;
void CollectTrace(const char* line) { g_traced += line; }

struct AxisCase
{
    const char* name;
    double decl, incl;  // as the view passes them: rotation, 90 - tilt
    double x, y, z;     // expected sensor axis: its upper end
};

// Forward = -X, Right = -Z, Down = -Y. The vector stored points to the upper
// end; the lower end, at -v, lies ahead for a positive tilt and to the right
// (-Z) for a positive rotation.
const AxisCase kAxisCases[] = {
    {"Upright", 0, 90, 0, 1, 0},           // rotation 0, tilt 0: along Down
    {"Tilt90", 0, 0, 1, 0, 0},              // along Forward
    {"Tilt90AnyRotation", 137, 0, 1, 0, 0},
    {"Rotation90", 90, 90, 0, 0, 1},         // along Right
    {"RotationMinus90", -90, 90, 0, 0, -1},
    {"Rotation30Tilt60", 30, 30, std::cos(30 * M_PI / 180), std::cos(30 * M_PI / 180) * 0.5, 0.25},
    {"Rotation40Tilt15", 40, 75, std::sin(15 * M_PI / 180), std::cos(40 * M_PI / 180) * std::cos(15 * M_PI / 180),
     std::sin(40 * M_PI / 180) * std::cos(15 * M_PI / 180)},
    {"RotationMinus40TiltMinus15", -40, 105, -std::sin(15 * M_PI / 180),
     std::cos(40 * M_PI / 180) * std::cos(15 * M_PI / 180), -std::sin(40 * M_PI / 180) * std::cos(15 * M_PI / 180)},
};

// Where R(turn) takes +Z.
void TurnZ(const AxisTurn& t, double out[3])
{
    const double a = t.angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // Rodrigues: v c + (k x v) s + k (k . v)(1 - c), v = (0, 0, 1).
    out[0] = t.y * s + t.x * t.z * (1 - c);
    out[1] = -t.x * s + t.y * t.z * (1 - c);
    out[2] = c + t.z * t.z * (1 - c);
}

} // namespace

TEST(Mag3DModel, SensorAxisFromRotationAndPolarAngle)
{
    for (const AxisCase& c : kAxisCases) {
        SCOPED_TRACE(c.name);
        CMag3DModel model;
        model.SetSensorDirection(c.decl, c.incl);
        EXPECT_NEAR(model.AxisX(), c.x, 1e-12);
        EXPECT_NEAR(model.AxisY(), c.y, 1e-12);
        EXPECT_NEAR(model.AxisZ(), c.z, 1e-12);
        // Stored X, Z, Y.
        EXPECT_EQ(model.m_sensorAxis[1], model.AxisZ());
        EXPECT_EQ(model.m_sensorAxis[2], model.AxisY());
    }
}

TEST(Mag3DModel, SetSensorDirectionTracesInCLocale)
{
    GermanLocale german;
    ASSERT_TRUE(german.Took()) << GermanLocale::kMissing;
    g_traced.clear();
    SetTraceSink(CollectTrace);
    CMag3DModel model;
    model.SetSensorDirection(12.5, -30.25);
    SetTraceSink(nullptr);
    EXPECT_EQ(g_traced, "decl=12.500000 incl=-30.250000\n");
}

// The body is drawn along +Z and must end up along the sensor axis with +Z on
// -v, including the sensor axis exactly +Z, where the turn's axis vanishes.
TEST(Mag3DModel, BodyTurnLaysPlusZOntoMinusAxis)
{
    CMag3DModel computed;
    computed.SetSensorDirection(90, 90); // +Z up to rounding
    const double cases[][3] = {
        {0, 0, 1},
        {computed.AxisX(), computed.AxisY(), computed.AxisZ()},
        {1e-20, 0, 1},
        {0, 0, -1},
        {0, 1, 0},
        {1, 0, 0},
        {0.36, -0.48, 0.8},
    };
    for (const auto& v : cases) {
        SCOPED_TRACE(testing::Message() << v[0] << ' ' << v[1] << ' ' << v[2]);
        const AxisTurn t = BodyTurn(v[0], v[1], v[2]);
        EXPECT_EQ(t.z, 0);
        EXPECT_NEAR(std::hypot(t.x, t.y), 1, 1e-12);
        double z[3];
        TurnZ(t, z);
        EXPECT_NEAR(z[0], -v[0], 1e-9);
        EXPECT_NEAR(z[1], -v[1], 1e-9);
        EXPECT_NEAR(z[2], -v[2], 1e-9);
    }
}
