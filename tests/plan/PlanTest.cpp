// tylo-plan's commands field, solve and signal, and what every command does
// with its arguments, input and output.
#include "PlanRun.h"
#include "core/common/NumberText.h"
#include "reference/ReferenceField.h"
#include "reference/ReferenceSignal.h"

#include <cmath>

using namespace plantest;

namespace {

// The number at key of a JSON object.
double JsonNumber(const std::string& text, const std::string& key)
{
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(json.is_object() && json.contains(key) && json[key].is_number()) << key << " in " << text;
    return json.is_object() && json.contains(key) && json[key].is_number() ? json[key].get<double>() : NAN;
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
    EXPECT_EQ(lines[0],
              "name,longitude,height_km,year,latitude,declination,inclination,total_field,horizontal,warning");
    EXPECT_EQ(lines[1].rfind("\"Site, north\",0,0,2025.0,80,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3].rfind("no height,120,,2025.0,0,", 0), 0u) << lines[3];

    // Official values for the three rows (WMM2025_TEST_VALUES.txt): D, I, F, H.
    const double expected[3][4] = {{1.28, 83.21, 55178.5, 6523.2},
                                   {68.21, -72.19, 52035.0, 15917.1},
                                   {-0.16, -14.93, 41064.3, 39677.9}};
    const double tolerance[4] = {0.005, 0.005, 0.05, 0.05};
    for (int row = 0; row < 3; ++row) {
        std::vector<std::string> fields = Split(lines[row + 1]);
        ASSERT_GE(fields.size(), 5u);
        EXPECT_EQ(fields.back(), "") << "no warning";
        for (int k = 0; k < 4; ++k) {
            const std::string& cell = fields[fields.size() - 5 + k];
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
        {{"solve", "--lon", "1", "--lat", "2", "--heading", "0", "--sensor", "Generics"}, "", "--sensor"},
        {{"signal", "--lon", "1", "--lat", "2", "--tilt", "0"}, "", "--rotation"},
        // No command takes anything after "--": refused wherever it stands.
        {{"field", "--", "--lon", "1", "--lat", "2"}, "", "unknown argument \"--\""},
        {{"field", "--lon", "1", "--lat", "2", "--"}, "", "unknown argument \"--\""},
        {{"field", "--lon", "1", "--", "--lat", "2"}, "", "unknown argument \"--\""},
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

// The readers' reason follows the file's name.
TEST(PlanErrors, ARefusedFileIsNamedWithTheReason)
{
    char dir[] = "/tmp/tylo-plan-reasons-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cut = std::string(dir) + "/cut.cof";
    WriteText(cut, ReadText(kModel).substr(0, 2000));
    const std::string folder = dir;
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"field", "--lon", "0", "--lat", "0", "--model", cut},
         "cannot read the coefficient file " + cut + ": no end-of-coefficients line (9999)"},
        {{"solve", "--lon", "0", "--lat", "0", "--heading", "0", "--sensor", "Generic", "--model", kModel,
          "--solutions", folder},
         "CSolutions: Can not open file " + folder + ": not a regular file"},
    };
    for (const auto& c : cases) {
        const PlanRun run = RunPlan(c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    unlink(cut.c_str());
    rmdir(dir);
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
    // The field from GeographicLib, the signal of the printed mounting from
    // the reference formula, on the line flown east and west.
    const ReferenceField field = ReferenceFieldAt(2026, -122.4, 37.8);
    EXPECT_NEAR(JsonNumber(run.out, "declination"), field.declination, 1e-6);
    EXPECT_NEAR(JsonNumber(run.out, "magnetic_heading"), 90 - field.declination, 1e-6);
    const double worst = reference::WorstSignal({{field.declination, field.inclination, 90}},
                                                JsonNumber(run.out, "tilt"), JsonNumber(run.out, "rotation"), false);
    EXPECT_NEAR(JsonNumber(run.out, "worst_signal"), worst, 1e-6);
    EXPECT_GE(worst, 0.5);
    EXPECT_EQ(JsonNumber(run.out, "usable"), 1);
    for (const char* key : {"area", "label", "note", "tilt", "rotation", "total_field", "inclination"})
        EXPECT_NE(run.out.find(std::string("\"") + key + "\": "), std::string::npos) << key;
}

// A script that checks the exit code must not take a mounting the table
// marks unusable: a one-axis sensor on a line near magnetic north-south by
// the magnetic equator. The answer is still written.
TEST(PlanSolve, AMountingMarkedUnusableExitsThreeWithItsAnswer)
{
    const std::vector<std::string> args = {"solve", "--lon", "78", "--lat", "10", "--heading", "0",
                                           "--sensor", "Orlan", "--year", "2026", "--model", kModel};
    const PlanRun text = RunPlan(args);
    EXPECT_EQ(text.exitCode, 3) << text.err;
    EXPECT_NE(text.out.find("usable            no\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("note              Unusable"), std::string::npos) << text.out;
    std::vector<std::string> json = args;
    json.push_back("--json");
    const PlanRun run = RunPlan(json);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(JsonNumber(run.out, "usable"), 0);
    EXPECT_LT(JsonNumber(run.out, "worst_signal"), 0.5);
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
    EXPECT_EQ(lines[0], "bearing,signal,warning");
    const double expected = std::fabs(std::sin(2 * 83.21 * M_PI / 180));
    for (int i = 1; i <= 360; i += 37) {
        const std::vector<std::string> f = Split(lines[i]);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[2], "");
        EXPECT_EQ(f[0], std::to_string(i - 1));
        double value = NAN;
        ASSERT_TRUE(ScanDouble(f[1], value));
        EXPECT_NEAR(value, expected, 2e-4);
    }
}

TEST(PlanOutput, LostOutputIsAnErrorNotSuccess)
{
    // A full disk, a closed standard output and a file at its size limit,
    // for a short output written at the end and for a batch written as it
    // goes.
    std::string batch = "latitude,longitude\n";
    for (int i = 0; i < 5000; ++i)
        batch += "45,7\n";
    struct Case
    {
        std::vector<std::string> args;
        std::string input;
    };
    const std::vector<Case> cases = {
        {{"field", "--lon", "0", "--lat", "80", "--model", kModel, "--json"}, ""},
        {{"field", "--lon", "0", "--lat", "80", "--model", kModel}, ""},
        {{"field", "--csv", "--model", kModel}, batch},
        {{"signal", "--lon", "0", "--lat", "80", "--tilt", "0", "--rotation", "0", "--model", kModel}, ""},
        {{"--help"}, ""},
    };
    for (const Case& c : cases) {
        for (const PlanStreams& streams : {PlanStreams{"", "/dev/full", false}, PlanStreams{"", "", true},
                                           PlanStreams{"", "", false, 64}}) {
            const PlanRun run = RunPlan(c.args, c.input, streams);
            const std::string where = Joined(c.args) + (streams.closeOutput      ? "(closed)"
                                                        : streams.fileSizeLimit ? "(size limit)"
                                                                                : "> /dev/full");
            EXPECT_EQ(run.exitCode, 1) << where << "\n" << run.err;
            EXPECT_EQ(Lines(run.err).size(), 1u) << where << "\n" << run.err;
            EXPECT_NE(run.err.find("output"), std::string::npos) << where << "\n" << run.err;
        }
    }
}

TEST(PlanOutput, UnreadableInputIsAReadErrorNotAnEmptyOne)
{
    const PlanRun run = RunPlan({"field", "--csv", "--model", kModel}, "", PlanStreams{kData, "", false});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.find("empty"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("input"), std::string::npos) << run.err;
}

TEST(PlanOutput, EndlessInputIsRefusedNotHeldInMemory)
{
    const PlanRun run = RunPlan({"field", "--csv", "--model", kModel}, "", PlanStreams{"/dev/zero", "", false});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("line 1: "), std::string::npos) << run.err;
}

TEST(PlanCsv, LineEndsMarksAndQuotedLineBreaksAsSpreadsheetsWriteThem)
{
    struct Case
    {
        const char* name;
        std::string input;
        std::vector<std::string> rows; // each output row's start: the input record
    };
    const std::vector<Case> cases = {
        {"lone CR", "latitude,longitude\r80,0\r-80,240\r", {"80,0,", "-80,240,"}},
        {"CRLF", "latitude,longitude\r\n80,0\r\n-80,240\r\n", {"80,0,", "-80,240,"}},
        {"no end on the last line", "latitude,longitude\n80,0\n-80,240", {"80,0,", "-80,240,"}},
        {"byte-order mark", "\xEF\xBB\xBFlatitude,longitude\n80,0\n", {"80,0,"}},
        {"lines of only blanks", "latitude,longitude\n  \n80,0\n \t \r\n-80,240\n\t\n", {"80,0,", "-80,240,"}},
        {"quoted line break", "name,latitude,longitude\n\"Camp\nnorth\",80,0\n\"Camp\r\nsouth\",-80,240\n",
         {"\"Camp\nnorth\",80,0,", "\"Camp\r\nsouth\",-80,240,"}},
    };
    for (const Case& c : cases) {
        const PlanRun run = RunPlan({"field", "--csv", "--model", kModel}, c.input);
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
        const std::string header = run.out.substr(0, run.out.find('\n'));
        EXPECT_EQ(header.find("latitude"), header.find_first_not_of("name,")) << c.name << ": " << header;
        std::size_t at = header.size() + 1;
        for (const std::string& row : c.rows) {
            EXPECT_EQ(run.out.compare(at, row.size(), row), 0) << c.name << "\n" << run.out;
            at = run.out.find('\n', at + row.size()) + 1;
        }
        EXPECT_EQ(at, run.out.size()) << c.name << "\n" << run.out;
    }
    // The rows are those of the official test points: the values follow.
    const PlanRun run = RunPlan({"field", "--csv", "--model", kModel}, "year,latitude,longitude\r2025,80,0\r");
    ASSERT_EQ(Lines(run.out).size(), 2u) << run.out;
    EXPECT_EQ(Lines(run.out)[1].rfind("2025,80,0,1.28", 0), 0u) << run.out;
}

TEST(PlanCsv, BadRowsNameTheirLine)
{
    struct Case
    {
        std::string input;
        std::string mention;
    };
    const std::vector<Case> cases = {
        {"latitude,longitude,name\n1,2\n", "line 2"},          // short: values would slide under other columns
        {"latitude,longitude\n1,2,3\n", "line 2"},             // long
        {"name,latitude,longitude\n\"a\nb\",1,2\nc,x,3\n", "line 4"}, // lines counted inside quotes
        {"latitude,longitude\r1,2\r\r3\r", "line 4"},          // and at lone CRs
        {"latitude,longitude\n1,\"2\n", "line 2"},             // a quote never closed
        {"latitude,longitude\n\"1\"x,2\n3,4\n", "line 2"},      // a stray quote
        {"latitude,longitude,year\n1,2,1e308\n", "line 2"},    // no finite field
        {"latitude,longitude\n1,2\n   \n3,x\n", "line 4"},        // a blank line of spaces counts
        // Control characters shown escaped: a NUL would end the message.
        {std::string("latitude,longitude\n1,2\0x\x01y\n", 27), "line 2: longitude \"2\\0x\\x01y\" is not a number"},
    };
    for (const Case& c : cases) {
        const PlanRun run = RunPlan({"field", "--csv", "--model", kModel}, c.input);
        EXPECT_EQ(run.exitCode, 2) << c.input << "\n" << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << c.input << "\n" << run.err;
        EXPECT_NE(run.err.find(c.mention), std::string::npos) << c.input << "\n" << run.err;
    }
}

TEST(PlanErrors, NothingNonFiniteIsEverPrinted)
{
    const std::vector<std::vector<std::string>> cases = {
        {"field", "--lon", "0", "--lat", "0", "--year", "1e308", "--json"},
        {"field", "--lon", "0", "--lat", "0", "--year", "1e153"},
        {"field", "--lon", "0", "--lat", "0", "--year", "1e153", "--json"},
        {"solve", "--lon", "0", "--lat", "0", "--heading", "0", "--sensor", "Generic", "--year", "1e308"},
        {"signal", "--lon", "0", "--lat", "0", "--tilt", "0", "--rotation", "0", "--year", "1e308"},
    };
    for (std::vector<std::string> args : cases) {
        args.insert(args.end(), {"--model", kModel});
        const PlanRun run = RunPlan(args);
        EXPECT_EQ(run.exitCode, 2) << Joined(args) << run.out << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << Joined(args) << run.err;
        EXPECT_EQ(run.out, "") << Joined(args);
    }
}

// A number beyond any place or any angle a crew sets is a slip of the
// keyboard: refused in options and rows alike, as the window refuses it,
// instead of being evaluated as the remainder of a huge number. The limits
// themselves are places and angles.
TEST(PlanErrors, ImpossibleCoordinatesAndAnglesAreRefusedInOptionsAndRows)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string mention; // in the one line on standard error
    };
    const std::string lines = "start_lon,start_lat,end_lon,end_lat\n";
    const std::vector<Case> cases = {
        {{"field", "--lon", "1e20", "--lat", "1"}, "", 2, "--lon must lie between -360 and 360"},
        {{"field", "--lon", "-360.5", "--lat", "1"}, "", 2, "--lon"},
        {{"field", "--lon", "-360", "--lat", "-90"}, "", 0, ""},
        {{"field", "--csv"}, "latitude,longitude\n1,2\n1,1e20\n", 2, "line 3: longitude must lie between"},
        {{"field", "--csv"}, "latitude,longitude\n1,360\n", 0, ""},
        {{"solve", "--lon", "1", "--lat", "1", "--heading", "1e300", "--sensor", "Generic"}, "", 2, "--heading"},
        {{"solve", "--lon", "1", "--lat", "1", "--heading", "-360", "--sensor", "Generic"}, "", 0, ""},
        {{"signal", "--lon", "1", "--lat", "1", "--tilt", "1e99", "--rotation", "0"}, "", 2, "--tilt"},
        {{"signal", "--lon", "1", "--lat", "1", "--tilt", "0", "--rotation", "-361"}, "", 2, "--rotation"},
        {{"signal", "--lon", "1e20", "--lat", "1", "--tilt", "0", "--rotation", "0"}, "", 2, "--lon"},
        {{"plan", "--lon", "1", "--lat", "1", "--sensor", "Generic", "--heading", "10", "--heading", "1e99"}, "",
         2, "--heading"},
        {{"plan", "--csv", "--sensor", "Generic"}, lines + "0,0,1,0\n1e20,0,1,0\n", 2, "line 3: start_lon"},
        {{"plan", "--csv", "--sensor", "Generic"}, lines + "0,0,-400,0\n", 2, "line 2: end_lon"},
        {{"plan", "--csv", "--sensor", "Generic"}, lines + "0,95,1,0\n", 2, "line 2: start_lat"},
        {{"plan", "--csv", "--sensor", "Generic"}, lines + "359.9,10,360,10\n", 0, ""},
    };
    for (Case c : cases) {
        c.args.insert(c.args.end(), {"--model", kModel});
        if (c.args[0] != "field" || c.args[1] != "--csv") // there the rows give the year
            c.args.insert(c.args.end(), {"--year", "2026"});
        const PlanRun run = RunPlan(c.args, c.input);
        // 3 (no usable mounting) is an answer too.
        EXPECT_EQ(run.exitCode == 3 ? 0 : run.exitCode, c.exitCode) << Joined(c.args) << run.err;
        if (c.exitCode == 0)
            continue;
        EXPECT_EQ(Lines(run.err).size(), 1u) << Joined(c.args) << run.err;
        EXPECT_NE(run.err.find(c.mention), std::string::npos) << Joined(c.args) << run.err;
        EXPECT_EQ(run.out, "") << Joined(c.args);
    }
}

TEST(PlanArguments, ValuesJoinedOrStartingWithAPoint)
{
    // "--lat=-.5" and "--lat -.5" are the same southern latitude as -0.5.
    const PlanRun reference = RunPlan({"field", "--lon", "-122.4", "--lat", "-0.5", "--year", "2026", "--model", kModel,
                                   "--json"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"field", "--lon=-122.4", "--lat=-.5", "--year=2026", "--model=" + kModel, "--json"},
          std::vector<std::string>{"field", "--lon", "-122.4", "--lat", "-.5", "--year", "2026", "--model", kModel,
                                   "--json"}}) {
        const PlanRun run = RunPlan(args);
        EXPECT_EQ(run.exitCode, 0) << Joined(args) << run.err;
        EXPECT_EQ(run.out, reference.out) << Joined(args);
    }
}
