// The solutions table that ships with the program, proved through the
// program's own lookup and signal model on a dense grid of line directions
// and inclinations.
#include "common/NumberText.h"
#include "maps/SignalModel.h"
#include "solutions/Sensor.h"
#include "solutions/Solutions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kUsable = 0.5; // |sin 2B| at B = 15 degrees

// Degrees between a line of this heading and magnetic north-south.
double OffNorthSouth(double heading)
{
    return std::fabs(std::remainder(heading, 180.0));
}

TEST(ShippedSolutions, EveryLineFindsAMountingThatHolds)
{
    CSolutions solutions;
    std::string error;
    ASSERT_EQ(solutions.Load(std::string(TYLO_BIN_DIR) + "/solutions.ini", error), 0) << error;
    EXPECT_FALSE(solutions.NoSolutionText().empty());

    struct Sensor { int type; const char* name; double lowest = 1; int usableLines = 0, lines = 0; };
    Sensor sensors[] = {{kGenericSensor, SensorName(kGenericSensor)}, {kOrlanSensor, SensorName(kOrlanSensor)}};

    // Steps of 0.3 degree, off the generator's own samples, through 0, +-90
    // and +-180; inclinations from pole to pole.
    for (int k = 0; k <= 600; ++k) {
        const double inclination = (3 * k - 900) / 10.0;
        for (int j = 0; j <= 1200; ++j) {
            const double heading = (3 * j - 1800) / 10.0;
            for (Sensor& sensor : sensors) {
                std::string label, note;
                double tilt = 0, rotation = 0;
                int usable = 0;
                const bool found =
                    solutions.FindSolution(sensor.name, heading, inclination, label, note, tilt, rotation, usable);
                const auto where = [&] {
                    return std::string(sensor.name) + " heading " + std::to_string(heading) + " inclination " +
                           std::to_string(inclination);
                };
                ASSERT_TRUE(found) << where();
                ASSERT_FALSE(note.empty()) << where();
                ASSERT_EQ(note.compare(0, label.size(), label), 0) << where();
                // At declination 0 the true bearing is the magnetic heading.
                const double worst =
                    SignalOnLine(0, inclination, PolarAngle(sensor.type, tilt), rotation, heading).Worst();
                ++sensor.lines;
                if (usable == 0)
                    continue;
                ++sensor.usableLines;
                sensor.lowest = std::min(sensor.lowest, worst);
                ASSERT_GE(worst, kUsable) << where() << " tilt " << tilt << " rotation " << rotation;
            }
        }
    }

    // What the table reaches: the two-axis mount everywhere, with at least
    // 0.83; the one-axis sensor everywhere but on lines within 30 degrees of
    // magnetic north-south where the field is within 20 degrees of level.
    EXPECT_EQ(sensors[0].usableLines, sensors[0].lines);
    EXPECT_GE(sensors[0].lowest, 0.83);
    for (int k = 0; k <= 180; ++k) {
        const double inclination = k - 90.0;
        for (int j = 0; j <= 360; ++j) {
            const double heading = j - 180.0;
            if (std::fabs(inclination) < 20 && OffNorthSouth(heading) < 30)
                continue;
            std::string label, note;
            double tilt = 0, rotation = 0;
            int usable = 0;
            solutions.FindSolution("Orlan", heading, inclination, label, note, tilt, rotation, usable);
            EXPECT_NE(usable, 0) << "Orlan heading " << heading << " inclination " << inclination;
        }
    }
    for (const Sensor& sensor : sensors)
        std::fputs(FormatC("%s: usable on %d of %d lines, lowest worst signal %.4f\n", sensor.name,
                           sensor.usableLines, sensor.lines, sensor.lowest)
                       .c_str(),
                   stdout);
}

} // namespace
