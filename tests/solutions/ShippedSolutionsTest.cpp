// The solutions table that ships with the program, looked up through the
// program's own lookup and judged by the signal worked out on its own
// (reference/ReferenceSignal.h): every mounting the table calls usable holds
// what its note promises on every line of a dense grid, and no mounting at
// all makes an area usable that the table calls unusable.
#include "core/common/NumberText.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/Solutions.h"
#include "reference/ReferenceSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr double kUsable = 0.5; // |sin 2B| at B = 15 degrees

const std::string kTable = std::string(TYLO_BIN_DIR) + "/solutions.ini";

// Degrees between a line of this heading and magnetic north-south.
double OffNorthSouth(double heading)
{
    return std::fabs(std::remainder(heading, 180.0));
}

// The lowest signal on a line of magnetic heading h, flown both ways. At
// declination 0 the true bearing is the magnetic heading.
double LineWorst(int sensorType, double heading, double inclination, double tilt, double rotation)
{
    return reference::WorstSignal({{0, inclination, heading}}, tilt, rotation, sensorType == kOrlanSensor);
}

// A number the note promises after `marker`, or -1.
int Promised(const std::string& note, const std::string& marker)
{
    const std::size_t at = note.find(marker);
    int value = -1;
    if (at != std::string::npos)
        std::sscanf(note.c_str() + at + marker.size(), "%d", &value);
    return value;
}

// The table's areas and, per sensor, which of them it marks unusable, read
// from the file with a reader of the test's own (the format is simple and the
// shipped file plain).
struct Box
{
    double headingMin, headingMax, inclinationMin, inclinationMax;
};

struct ShippedTable
{
    std::map<std::string, Box> areas;
    std::map<std::string, std::vector<std::string>> unusable; // by magnetometer
};

ShippedTable ReadTable()
{
    ShippedTable table;
    std::ifstream file(kTable);
    std::string line, part, magnetometer;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            part = line;
            continue;
        }
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (part == "[AREAS]") {
            Box b{};
            if (words >> b.headingMin >> b.headingMax >> b.inclinationMin >> b.inclinationMax)
                table.areas[first] = b;
        } else if (part == "[SOLUTIONS]" && first == "Magnetometer:") {
            words >> magnetometer;
        } else if (part == "[SOLUTIONS]") {
            int usable = 1;
            if (words >> usable && usable == 0)
                table.unusable[magnetometer].push_back(first);
        }
    }
    return table;
}

// The highest worst signal over the box, both ways, that any mounting of the
// sensor reaches, by looking at every mounting on a 0.1-degree lattice and
// the box every 0.5 degree with its edges. The sampled worst is never below
// the box's true worst, and a mounting between lattice points has its axis
// within 0.1 degree of one looked at (0.05 of tilt plus 0.05 of rotation),
// which moves |sin 2B| by at most 2 x 0.1 degree in radians: the result
// bounds the best there is from above.
double BestPossible(int sensorType, const Box& box)
{
    std::vector<reference::Line> lines;
    for (double h = box.headingMin; h <= box.headingMax + 1e-9; h += 0.5)
        for (double i = box.inclinationMin; i <= box.inclinationMax + 1e-9; i += 0.5)
            lines.push_back({0, i, h});
    const int tiltLimit = sensorType == kOrlanSensor ? 0 : 900;
    double best = 0;
    // (tilt, r) and (-tilt, r + 180) are one axis end for end: rotations
    // -90..90 reach every axis.
    for (int t = -tiltLimit; t <= tiltLimit; ++t)
        for (int r = -900; r <= 900; ++r)
            best = std::max(best, reference::WorstSignal(lines, t / 10.0, r / 10.0, sensorType == kOrlanSensor));
    return best + 2 * 0.1 * reference::kDegree;
}

TEST(ShippedSolutions, EveryUsableMountingHoldsWhatItsNotePromises)
{
    CSolutions solutions;
    std::string error;
    ASSERT_EQ(solutions.Load(kTable, error), 0) << error;
    EXPECT_FALSE(solutions.NoSolutionText().empty());

    struct Sensor { int type; const char* name; double lowest = 1; int usableLines = 0, lines = 0; };
    Sensor sensors[] = {{kGenericSensor, SensorName(kGenericSensor)}, {kOrlanSensor, SensorName(kOrlanSensor)}};
    // Per sensor and inclination: the least turn off magnetic north-south
    // beyond which an unusable area's note says every line is usable.
    std::map<std::pair<int, int>, int> promisedTurn;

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
                ++sensor.lines;
                if (usable == 0) {
                    const int turn = Promised(note, "more than ");
                    if (turn > 0)
                        promisedTurn[{sensor.type, k}] = turn;
                    continue;
                }
                ++sensor.usableLines;
                const double worst = LineWorst(sensor.type, heading, inclination, tilt, rotation);
                sensor.lowest = std::min(sensor.lowest, worst);
                const int percent = Promised(note, "at least ");
                ASSERT_GT(percent, 0) << where() << ": " << note;
                ASSERT_GE(worst, std::max(kUsable, percent / 100.0))
                    << where() << " tilt " << tilt << " rotation " << rotation << ": " << note;
            }
        }
    }

    // The two-axis mount is usable on every line; the one-axis sensor's
    // unusable areas say how far off magnetic north-south the lines must run
    // at that inclination, and there they are usable.
    EXPECT_EQ(sensors[0].usableLines, sensors[0].lines);
    EXPECT_FALSE(promisedTurn.empty());
    for (const auto& [at, turn] : promisedTurn) {
        const double inclination = (3 * at.second - 900) / 10.0;
        for (int j = 0; j <= 1200; ++j) {
            const double heading = (3 * j - 1800) / 10.0;
            if (OffNorthSouth(heading) <= turn)
                continue;
            std::string label, note;
            double tilt = 0, rotation = 0;
            int usable = 0;
            solutions.FindSolution(SensorName(at.first), heading, inclination, label, note, tilt, rotation, usable);
            EXPECT_NE(usable, 0) << SensorName(at.first) << " heading " << heading << " inclination "
                                 << inclination << ": more than " << turn << " degrees off north-south";
        }
    }
    for (const Sensor& sensor : sensors)
        std::fputs(FormatC("%s: usable on %d of %d lines, lowest worst signal %.4f\n", sensor.name,
                           sensor.usableLines, sensor.lines, sensor.lowest)
                       .c_str(),
                   stdout);
}

TEST(ShippedSolutions, WhatTheTableCallsUnusableNoMountingMakesUsable)
{
    const ShippedTable table = ReadTable();
    ASSERT_EQ(table.areas.size(), 324u);
    ASSERT_FALSE(table.unusable.empty());
    for (const auto& [magnetometer, names] : table.unusable) {
        const int sensorType = SensorTypeFromName(magnetometer);
        ASSERT_GE(sensorType, 0) << magnetometer;
        for (const std::string& name : names) {
            ASSERT_EQ(table.areas.count(name), 1u) << name;
            EXPECT_LT(BestPossible(sensorType, table.areas.at(name)), kUsable) << magnetometer << " " << name;
        }
    }
}

} // namespace
