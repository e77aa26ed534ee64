// tylo-plan run as a crew runs it: a separate process, arguments, standard
// input and output, exit code.
#include "PlanRun.h"
#include "TestFiles.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kData = TYLO_TEST_DATA;
const std::string kModel = kData + "/wmm/WMM.COF";

// The number after "key": in a one-line JSON object.
double JsonNumber(const std::string& json, const std::string& key)
{
    const std::size_t at = json.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key << " in " << json;
    double value = NAN;
    if (at != std::string::npos)
        ScanDouble(json.c_str() + at + key.size() + 4, value);
    return value;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ',');)
        fields.push_back(f);
    return fields;
}

} // namespace

TEST(PlanField, OfficialTestPointInJsonAndText)
{
    // WMM2025 test values (WMM2025_TEST_VALUES.txt): 2025.0, 0 km, 80 N, 0 E.
    const PlanRun json = RunPlan({"field", "--lon", "0", "--lat", "80", "--year", "2025.0", "--model", kModel,
                              "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    EXPECT_NE(json.out.find("\"model\": \"WMM-2025\""), std::string::npos) << json.out;
    EXPECT_NEAR(JsonNumber(json.out, "declination"), 1.28, 0.005);
    EXPECT_NEAR(JsonNumber(json.out, "inclination"), 83.21, 0.005);
    EXPECT_NEAR(JsonNumber(json.out, "total_field"), 55178.5, 0.05);
    EXPECT_NEAR(JsonNumber(json.out, "horizontal"), 6523.2, 0.05);
    EXPECT_EQ(JsonNumber(json.out, "year"), 2025.0);

    const PlanRun text = RunPlan({"field", "--lon", "0", "--lat", "80", "--year", "2025", "--model", kModel});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("declination  1.28 deg"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("total field  55178.5 nT"), std::string::npos) << text.out;
}

TEST(PlanField, LongitudeAbove180IsTheSamePlaceAsWest)
{
    const PlanRun east = RunPlan({"field", "--lon", "240", "--lat", "-80", "--year", "2027.5", "--height", "100",
                              "--model", kModel, "--json"});
    const PlanRun west = RunPlan({"field", "--lon", "-120", "--lat", "-80", "--year", "2027.5", "--height", "100",
                              "--model", kModel, "--json"});
    ASSERT_EQ(east.exitCode, 0) << east.err;
    // WMM2025_TEST_VALUES.txt: 2027.5, 100 km, 80 S, 240 E.
    EXPECT_NEAR(JsonNumber(east.out, "declination"), 67.93, 0.005);
    EXPECT_NEAR(JsonNumber(east.out, "total_field"), 51825.7, 0.05);
    for (const char* key : {"declination", "inclination", "total_field", "horizontal"})
        EXPECT_NEAR(JsonNumber(east.out, key), JsonNumber(west.out, key), 1e-6) << key;
}

TEST(PlanField, CsvKeepsEveryRowAndAppendsTheFieldInFullPrecision)
{
    const std::string input = "name,longitude,height_km,year,latitude\r\n"
                              "\"Site, north\",0,0,2025.0,80\r\n"
                              "south,240,100,2025.0,-80\r\n"
                              "\n"
                              "no height,120,,2025.0,0\r\n";
    const PlanRun run = RunPlan({"field", "--csv", "--model", kModel}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "name,longitude,height_km,year,latitude,declination,inclination,total_field,horizontal");
    EXPECT_EQ(lines[1].rfind("\"Site, north\",0,0,2025.0,80,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3].rfind("no height,120,,2025.0,0,", 0), 0u) << lines[3];

    // Official values for the three rows (WMM2025_TEST_VALUES.txt): D, I, F, H.
    const double expected[3][4] = {{1.28, 83.21, 55178.5, 6523.2},
                                   {68.21, -72.19, 52035.0, 15917.1},
                                   {-0.16, -14.93, 41064.3, 39677.9}};
    const double tolerance[4] = {0.005, 0.005, 0.05, 0.05};
    for (int row = 0; row < 3; ++row) {
        std::vector<std::string> fields = Split(lines[row + 1]);
        ASSERT_GE(fields.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            const std::string& cell = fields[fields.size() - 4 + k];
            double value = NAN;
            ASSERT_TRUE(ScanDouble(cell, value)) << cell;
            EXPECT_NEAR(value, expected[row][k], tolerance[k]) << "row " << row << " column " << k;
            // At least nine significant digits: a crew's batch loses nothing.
            std::string digits;
            for (char c : cell)
                if (c >= '0' && c <= '9')
                    digits += c;
            digits.erase(0, digits.find_first_not_of('0'));
            EXPECT_GE(digits.size(), 9u) << cell;
        }
    }
}

TEST(PlanErrors, BadArgumentsAndRowsGiveOneLineAndExitCode2)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string input;
        std::string mention;
    };
    const std::vector<Case> cases = {
        {{}, "", "missing command"},
        {{"survey"}, "", "unknown command"},
        {{"field", "--lat", "10"}, "", "--lon"},
        {{"field", "--lon", "10", "--lat", "abc"}, "", "--lat"},
        {{"field", "--lon", "10", "--lat", "12abc"}, "", "--lat"},
        {{"field", "--lon", "10", "--lat", "91"}, "", "--lat"},
        {{"field", "--lon", "nan", "--lat", "1"}, "", "--lon"},
        {{"field", "--lon", "10", "--lat", "1", "--year"}, "", "--year"},
        {{"field", "--lon", "10", "--lat", "1", "--colour", "red"}, "", "--colour"},
        {{"field", "--csv", "--model", kModel}, "lat,lon\n1,2\n", "latitude and longitude"},
        {{"field", "--csv", "--model", kModel}, "latitude,longitude\n1,2\nx,3\n", "line 3"},
        {{"field", "--csv", "--model", kModel}, "latitude,longitude\n1\n", "line 2"},
        {{"field", "--csv", "--model", kModel}, "", "empty"},
        {{"solve", "--lon", "1", "--lat", "2", "--heading", "0", "--sensor", "generic"}, "", "--sensor"},
        {{"signal", "--lon", "1", "--lat", "2", "--tilt", "0"}, "", "--rotation"},
    };
    for (const Case& c : cases) {
        const PlanRun run = RunPlan(c.args, c.input);
        std::string all;
        for (const std::string& a : c.args)
            all += a + " ";
        EXPECT_EQ(run.exitCode, 2) << all << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << all << run.err;
        EXPECT_NE(run.err.find(c.mention), std::string::npos) << all << run.err;
    }
}

TEST(PlanErrors, UnreadableModelNamesTheFileAndExitsWith1)
{
    const std::string missing = kData + "/no-such-model.cof";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"field", "--lon", "0", "--lat", "0", "--model", missing},
          std::vector<std::string>{"field", "--csv", "--model", missing}}) {
        const PlanRun run = RunPlan(args, "latitude,longitude\n1,2\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    }
}

TEST(PlanHelp, ShowsTheUsage)
{
    const PlanRun run = RunPlan({"field", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("tylo-plan field --csv"), std::string::npos);
}

TEST(PlanSolve, RecommendsAMountingThatWorksBothWays)
{
    // San Francisco Bay, lines run east-west, 2026.
    const PlanRun run = RunPlan({"solve", "--lon", "-122.4", "--lat", "37.8", "--heading", "90", "--sensor",
                             "Generic", "--year", "2026", "--model", kModel, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"found\": true"), std::string::npos) << run.out;
    const double declination = JsonNumber(run.out, "declination");
    EXPECT_NEAR(JsonNumber(run.out, "magnetic_heading"), 90 - declination, 1e-9);
    EXPECT_EQ(JsonNumber(run.out, "usable"), 1);
    EXPECT_GE(JsonNumber(run.out, "worst_signal"), 0.5);
    for (const char* key : {"area", "label", "note", "tilt", "rotation", "total_field", "inclination"})
        EXPECT_NE(run.out.find(std::string("\"") + key + "\": "), std::string::npos) << key;
}

TEST(PlanSolve, NothingFoundGivesTheNoSolutionTextAndExitCode3)
{
    char path[] = "/tmp/tylo-solutions-XXXXXX";
    const int fd = mkstemp(path);
    const std::string table = "[AREAS]\nPOLE 0 10 89 90\n[SOLUTIONS]\nMagnetometer: Generic\n"
                              "POLE 1 0 0 OK fine\n[NOSOLUTION]\nNothing-fits\n";
    ASSERT_EQ(write(fd, table.data(), table.size()), static_cast<ssize_t>(table.size()));
    close(fd);
    const PlanRun run = RunPlan({"solve", "--lon", "0", "--lat", "0", "--heading", "0", "--sensor", "Orlan",
                             "--year", "2025", "--model", kModel, "--solutions", path, "--json"});
    unlink(path);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.out.find("\"found\": false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"label\": \"Nothing-fits\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"tilt\": null"), std::string::npos) << run.out;
}

TEST(PlanSignal, GivesTheSignalForEveryWholeDegree)
{
    // An Orlan with rotation 0 sees sin I on every line: a circle.
    const PlanRun run = RunPlan({"signal", "--lon", "0", "--lat", "80", "--tilt", "45", "--rotation", "0",
                             "--sensor", "Orlan", "--year", "2025", "--model", kModel});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 361u);
    EXPECT_EQ(lines[0], "bearing,signal");
    const double expected = std::fabs(std::sin(2 * 83.21 * M_PI / 180));
    for (int i = 1; i <= 360; i += 37) {
        const std::vector<std::string> f = Split(lines[i]);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0], std::to_string(i - 1));
        double value = NAN;
        ASSERT_TRUE(ScanDouble(f[1], value));
        EXPECT_NEAR(value, expected, 2e-4);
    }
}
