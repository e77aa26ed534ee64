// tylo-plan plan (one mounting for a whole survey) and the model's warnings
// in every command.
#include "PlanRun.h"
#include "core/common/NumberText.h"
#include "reference/ReferenceField.h"
#include "reference/ReferenceSignal.h"

#include <array>
#include <cmath>
#include <sstream>

using namespace plantest;
using Json = nlohmann::ordered_json;

namespace {

const std::string kSolutions = std::string(TYLO_BIN_DIR) + "/solutions.ini";

// Munich, 2026.5: lines north-south, tie-lines east-west, a second block
// turned by 45 degrees.
const std::vector<std::string> kFourHeadings = {"plan",      "--lon",     "11.6",      "--lat", "48.1",
                                                "--sensor",  "Generic",   "--heading", "0",     "--heading",
                                                "90",        "--heading", "45",        "--heading", "135",
                                                "--year",    "2026.5",    "--model",   kModel,  "--solutions",
                                                kSolutions};

// A number as the CSV prints it, read in the C locale (std::stod would read
// the tests' German locale and stop at the point).
using plantest::Number;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

// The numbers the report gives are worked out again here: the field from
// GeographicLib, the signal of the printed tilt and rotation from the
// reference formula.
TEST(PlanSurvey, OneMountingForEveryLineAndWhatItGainsOverTheTable)
{
    const PlanRun run = RunPlan(With(kFourHeadings, {"--json"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json out = ParseJson(run);
    std::vector<std::string> keys;
    for (const auto& item : out.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"declination", "inclination", "total_field", "tilt", "rotation",
                                              "worst_signal", "usable", "margin", "field_uncertainty",
                                              "field_uncertainty_note", "attitude", "step", "lines", "table",
                                              "warnings"}));

    const ReferenceField field = ReferenceFieldAt(2026.5, 11.6, 48.1);
    EXPECT_NEAR(out["declination"].get<double>(), field.declination, 1e-6);
    EXPECT_NEAR(out["inclination"].get<double>(), field.inclination, 1e-6);
    const double headings[] = {0, 90, 45, 135};
    std::vector<reference::Line> lines;
    for (double h : headings)
        lines.push_back({field.declination, field.inclination, h});
    const auto worstOf = [&](const Json& mounting) {
        return reference::WorstSignal(lines, mounting["tilt"].get<double>(), mounting["rotation"].get<double>(),
                                      false);
    };

    // The plan's worst, each line both ways, in the order given.
    const double worst = worstOf(out);
    EXPECT_NEAR(out["worst_signal"].get<double>(), worst, 1e-6);
    EXPECT_EQ(out["usable"], 1);
    EXPECT_GE(worst, 0.5);
    EXPECT_NEAR(out["margin"].get<double>(), std::asin(worst) * 90 / M_PI - 15, 1e-6);
    ASSERT_EQ(out["lines"].size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& line = out["lines"][i];
        EXPECT_EQ(line["heading"].get<double>(), headings[i]);
        const double forward = reference::Signal(field.declination, field.inclination, headings[i],
                                                 out["tilt"].get<double>(), out["rotation"].get<double>(), false);
        const double reverse = reference::Signal(field.declination, field.inclination, headings[i] + 180,
                                                 out["tilt"].get<double>(), out["rotation"].get<double>(), false);
        EXPECT_NEAR(line["signal_forward"].get<double>(), forward, 1e-6) << headings[i];
        EXPECT_NEAR(line["signal_reverse"].get<double>(), reverse, 1e-6) << headings[i];
        EXPECT_EQ(line["usable"], std::min(forward, reverse) >= 0.5 ? 1 : 0) << headings[i];
    }

    // No mounting does better, by a brute-force look at every whole degree
    // (which can miss the best by at most 0.035).
    double bruteForce = 0;
    for (int t = -90; t <= 90; ++t)
        for (int r = -90; r <= 90; ++r)
            bruteForce = std::max(bruteForce, reference::WorstSignal(lines, t, r, false));
    EXPECT_GE(worst, bruteForce - 1e-9);
    EXPECT_LE(worst, bruteForce + 0.035);

    // The table's mounting for the lines leaves a tie-line in a dead zone
    // (the field within 15 degrees of the axis or the plane across it),
    // where the plan's keeps every line usable: the reason for this command.
    const Json& table = out["table"];
    ASSERT_TRUE(table.is_object()) << out.dump();
    const double tableWorst = worstOf(table);
    EXPECT_NEAR(table["worst_signal"].get<double>(), tableWorst, 1e-6);
    EXPECT_LT(tableWorst, 0.5);

    // The text says the same.
    const PlanRun text = RunPlan(kFourHeadings);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(FormatC("worst signal  %.3f\n", worst)), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("usable        yes\n"), std::string::npos) << text.out;
    EXPECT_EQ(Lines(text.out).size(), 15u) << text.out;
}

// Plans whose best mounting is tilted or rotated either way, for both
// sensors: the printed tilt and rotation give the printed worst signal and
// the usable flag and exit code follow from it.
TEST(PlanSurvey, ThePrintedMountingGivesThePrintedSignal)
{
    struct Case
    {
        double lon, lat;
        const char* sensor;
        std::vector<double> headings;
    };
    const Case cases[] = {
        {11.6, 48.1, "Generic", {30}},
        {147, -42, "Generic", {20, 110}},
        {-60, -20, "Generic", {0, 30, 60}},
        {78, 10, "Orlan", {60}},
        {78, 10, "Orlan", {0}}, // along magnetic north near the equator: no rotation helps
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"plan", "--lon", FormatC("%g", c.lon), "--lat", FormatC("%g", c.lat),
                                         "--sensor", c.sensor, "--year", "2026.5", "--model", kModel, "--json"};
        const ReferenceField field = ReferenceFieldAt(2026.5, c.lon, c.lat);
        std::vector<reference::Line> lines;
        for (double h : c.headings) {
            args.insert(args.end(), {"--heading", FormatC("%g", h)});
            lines.push_back({field.declination, field.inclination, h});
        }
        const PlanRun run = RunPlan(args);
        const Json out = ParseJson(run);
        const double worst = reference::WorstSignal(lines, out["tilt"].get<double>(), out["rotation"].get<double>(),
                                                    std::string(c.sensor) == "Orlan");
        EXPECT_NEAR(out["worst_signal"].get<double>(), worst, 1e-6) << Joined(args);
        EXPECT_EQ(out["usable"], worst >= 0.5 ? 1 : 0) << Joined(args);
        EXPECT_EQ(run.exitCode, worst >= 0.5 ? 0 : 3) << Joined(args) << run.err;
    }
}

TEST(PlanSurvey, NoUsableMountingStillShowsTheBestAndExitsWith3)
{
    // A dead zone 44 degrees wide either side leaves almost nothing usable.
    const PlanRun run = RunPlan(With(kFourHeadings, {"--min-angle", "44", "--json"}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const Json out = ParseJson(run);
    EXPECT_EQ(out["usable"], 0);
    EXPECT_LT(out["margin"].get<double>(), 0);
    // Usable would mean the field 44 degrees clear of the axis and of the
    // plane across it: |sin 2B| of at least sin 88 degrees.
    const ReferenceField field = ReferenceFieldAt(2026.5, 11.6, 48.1);
    std::vector<reference::Line> lines;
    for (double h : {0, 90, 45, 135})
        lines.push_back({field.declination, field.inclination, h});
    const double worst =
        reference::WorstSignal(lines, out["tilt"].get<double>(), out["rotation"].get<double>(), false);
    EXPECT_NEAR(out["worst_signal"].get<double>(), worst, 1e-6);
    EXPECT_LT(worst, std::sin(88 * M_PI / 180));

    // A one-axis sensor turns by its rotation only.
    const PlanRun orlan = RunPlan({"plan", "--lon", "11.6", "--lat", "48.1", "--sensor", "Orlan", "--heading", "30",
                                   "--heading", "120", "--year", "2026.5", "--model", kModel, "--json"});
    ASSERT_LE(orlan.exitCode, 3) << orlan.err;
    EXPECT_EQ(ParseJson(orlan)["tilt"], 0.0);
}

TEST(PlanSurvey, BadArgumentsExitWith2)
{
    const std::vector<std::vector<std::string>> cases = {
        {"plan", "--lon", "11", "--lat", "48", "--sensor", "Generic"},
        {"plan", "--lon", "11", "--lat", "48", "--sensor", "Generic", "--heading", "0", "--min-angle", "50"},
        {"plan", "--lon", "11", "--lat", "48", "--sensor", "Generic", "--heading", "0", "--heading", "east"},
        {"plan", "--lon", "11", "--lat", "48", "--heading", "0"},
        {"plan", "--lon", "11", "--lat", "48", "--sensor", "gen", "--heading", "0"},
        {"plan", "--csv", "--sensor", "Generic", "--lon", "11"},
        {"plan", "--csv", "--sensor", "Generic", "--json"},
    };
    for (const std::vector<std::string>& args : cases) {
        const PlanRun run = RunPlan(args, "start_lon,start_lat,end_lon,end_lat\n0,0,1,0\n");
        EXPECT_EQ(run.exitCode, 2) << Joined(args) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << Joined(args) << run.err;
    }
}

TEST(PlanSurvey, CsvLinesAcross180DegreesGetOneMounting)
{
    // Fiji: two east-west lines across the antimeridian and a tie-line along it.
    const std::string input = "name,end_lat,start_lon,start_lat,end_lon\r\n"
                              "L1,-17,179.5,-17,-179.5\r\n"
                              "L2,-17.1,-179.5,-17.1,179.5\r\n"
                              "T1,-16.8,180,-17.2,180\r\n";
    const PlanRun run = RunPlan({"plan", "--csv", "--sensor", "Generic", "--year", "2026", "--model", kModel}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 4u) << run.out;
    EXPECT_EQ(rows[0], "name,end_lat,start_lon,start_lat,end_lon,heading,signal_forward,signal_reverse,usable,"
                       "tilt,rotation,worst_signal,margin,field_uncertainty,warning");
    // Each line at its midpoint on 180 degrees (north of -17 by far less
    // than the field changes over), the field there from GeographicLib.
    const struct
    {
        double latitude, heading;
    } expected[] = {{-17, 90}, {-17.1, -90}, {-17, 0}};
    std::vector<std::string> plan;
    std::vector<reference::Line> lines;
    for (int i = 1; i <= 3; ++i) {
        const std::vector<std::string> f = Split(rows[static_cast<std::size_t>(i)]);
        ASSERT_EQ(f.size(), 15u) << rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::remainder(Number(f[5]) - expected[i - 1].heading, 360), 0) << rows[static_cast<std::size_t>(i)];
        const ReferenceField field = ReferenceFieldAt(2026, 180, expected[i - 1].latitude);
        lines.push_back({field.declination, field.inclination, expected[i - 1].heading});
        // The plan's columns are the same on every row.
        const std::vector<std::string> planColumns(f.begin() + 9, f.begin() + 13);
        if (plan.empty())
            plan = planColumns;
        EXPECT_EQ(planColumns, plan);
        EXPECT_EQ(f[14], ""); // no warning
    }
    ASSERT_EQ(plan.size(), 4u);
    const double tilt = Number(plan[0]), rotation = Number(plan[1]);
    for (int i = 1; i <= 3; ++i) {
        const std::vector<std::string> f = Split(rows[static_cast<std::size_t>(i)]);
        const reference::Line& l = lines[static_cast<std::size_t>(i - 1)];
        const double forward = reference::Signal(l.declination, l.inclination, l.heading, tilt, rotation, false);
        const double reverse = reference::Signal(l.declination, l.inclination, l.heading + 180, tilt, rotation, false);
        EXPECT_NEAR(Number(f[6]), forward, 1e-4) << rows[static_cast<std::size_t>(i)];
        EXPECT_NEAR(Number(f[7]), reverse, 1e-4) << rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(f[8], std::min(forward, reverse) >= 0.5 ? "1" : "0") << rows[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(Number(plan[2]), reference::WorstSignal(lines, tilt, rotation, false), 1e-4);

    // Rows that make no line.
    struct Case
    {
        std::string row, mention;
    };
    for (const Case& c : {Case{"1,2,1,2", "starts where it ends"}, Case{"0,0,180,0", "antipodes"},
                          Case{"0,0,180,1e-6", "within 1 degree"}, Case{"0,0,179.5,0", "within 1 degree"},
                          Case{"0,95,1,95", "between -90 and 90"}, Case{"0,80,180,80", "pole"},
                          Case{"0,0,1", "3 fields"}}) {
        const PlanRun bad = RunPlan({"plan", "--csv", "--sensor", "Generic", "--model", kModel},
                                    "start_lon,start_lat,end_lon,end_lat\n0,0,1,0\n" + c.row + "\n");
        EXPECT_EQ(bad.exitCode, 2) << c.row << "\n" << bad.err;
        EXPECT_NE(bad.err.find("line 3: "), std::string::npos) << c.row << "\n" << bad.err;
        EXPECT_NE(bad.err.find(c.mention), std::string::npos) << c.row << "\n" << bad.err;
    }
}

namespace {

// The point `km` along the great circle from (lon, lat) on heading, on a
// sphere of Earth's mean radius: "lon,lat" with the given decimal mark.
std::string Along(double lon, double lat, double heading, double km, char decimal)
{
    const double k = M_PI / 180, d = km / 6371.0, h = heading * k, p = lat * k;
    const double p2 = std::asin(std::sin(p) * std::cos(d) + std::cos(p) * std::sin(d) * std::cos(h));
    const double l2 = lon * k + std::atan2(std::sin(h) * std::sin(d) * std::cos(p), std::cos(d) - std::sin(p) * std::sin(p2));
    std::string text = FormatC("%.10f", l2 / k) + (decimal == ',' ? ";" : ",") + FormatC("%.10f", p2 / k);
    if (decimal == ',')
        for (char& c : text)
            if (c == '.')
                c = ',';
    return text;
}

} // namespace

// One survey, one answer: its lines given as headings at the site or as a
// CSV of lines through it, in any order, reversed, split or repeated, with
// commas or with semicolons and decimal commas as spreadsheets write them.
TEST(PlanSurvey, OneSurveyOneMountingInEveryFormOfItsLines)
{
    // Finland, where 38.1/24.1, 18.6/-40.7 and -18.6/40.7 are within a
    // thousandth of each other: which is best by a hair turns with the field
    // of the lines' midpoints.
    const double lon = 26, lat = 64;
    const std::vector<std::string> common = {"--year", "2026.9", "--model", kModel};
    const auto site = [&](std::vector<std::string> headings) {
        std::vector<std::string> args = {"plan", "--lon", "26", "--lat", "64", "--sensor", "Generic", "--json"};
        for (const std::string& h : headings)
            args.insert(args.end(), {"--heading", h});
        args.insert(args.end(), common.begin(), common.end());
        const PlanRun run = RunPlan(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const Json out = ParseJson(run);
        return std::make_pair(out["tilt"].get<double>(), out["rotation"].get<double>());
    };
    const auto reference = site({"30", "120"});
    EXPECT_EQ(site({"120", "30"}), reference);
    EXPECT_EQ(site({"210", "-60", "30", "-330"}), reference);

    // Lines 20 km long centred on the site; a half is from an end to the site.
    const auto line = [&](double heading, double from, double to, char decimal) {
        return Along(lon, lat, heading, from, decimal) + (decimal == ',' ? ";" : ",") +
               Along(lon, lat, heading, to, decimal) + "\n";
    };
    struct Form
    {
        const char* name;
        std::vector<std::array<double, 3>> lines; // heading, from km, to km
    };
    const std::vector<Form> forms = {
        {"as flown", {{30, -10, 10}, {120, -10, 10}}},
        {"other order, reversed", {{120, 10, -10}, {30, -10, 10}}},
        {"split", {{30, -10, 0}, {30, 0, 10}, {120, -10, 0}, {120, 0, 10}}},
        {"repeated", {{30, -10, 10}, {120, -10, 10}, {30, 10, -10}, {120, -10, 10}}},
    };
    for (const Form& form : forms) {
        for (char decimal : {'.', ','}) {
            SCOPED_TRACE(testing::Message() << form.name << ", decimal " << decimal);
            std::string csv = decimal == ',' ? "start_lon;start_lat;end_lon;end_lat\r\n" : "start_lon,start_lat,end_lon,end_lat\n";
            for (const auto& l : form.lines)
                csv += line(l[0], l[1], l[2], decimal);
            std::vector<std::string> args = {"plan", "--csv", "--sensor", decimal == ',' ? "generic" : "Generic"};
            args.insert(args.end(), common.begin(), common.end());
            const PlanRun run = RunPlan(args, csv);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::vector<std::string> rows = Lines(run.out);
            ASSERT_EQ(rows.size(), form.lines.size() + 1) << run.out;
            const char separator = decimal == ',' ? ';' : ',';
            EXPECT_EQ(rows[0], FormatC("start_lon%cstart_lat%cend_lon%cend_lat%cheading%csignal_forward%csignal_reverse%c"
                                       "usable%ctilt%crotation%cworst_signal%cmargin%cfield_uncertainty%cwarning",
                                       separator, separator, separator, separator, separator, separator, separator,
                                       separator, separator, separator, separator, separator, separator));
            std::vector<std::string> f;
            std::stringstream cells(rows[1]);
            for (std::string cell; std::getline(cells, cell, separator);)
                f.push_back(cell);
            ASSERT_EQ(f.size(), 13u) << rows[1]; // the warning cell is empty
            for (std::string& cell : f)
                for (char& c : cell)
                    if (c == decimal)
                        c = '.';
            // The tests run under a German locale: read numbers in the C locale.
            const auto number = [](const std::string& text) {
                double value = NAN;
                EXPECT_TRUE(ScanDouble(text, value)) << text;
                return value;
            };
            EXPECT_EQ(std::make_pair(number(f[8]), number(f[9])), reference);
            // One line on standard error says what was read and found.
            EXPECT_EQ(run.err, FormatC("tylo-plan: %zu lines read; tilt %g deg, rotation %g deg; worst "
                                       "signal %.3f: usable\n",
                                       form.lines.size(), reference.first, reference.second, number(f[10])));
        }
    }
}

// Every heading printed lies in 0..360, 360 not included: one direction,
// one form.
TEST(PlanSurvey, HeadingsArePrintedFrom0To360)
{
    const std::string input = "start_lon,start_lat,end_lon,end_lat\n"
                              "-10,0,-10,1\n"     // north
                              "10,1,10,0\n"       // south
                              "1,0,0,0\n"         // west
                              "-100,-20,-101,-21\n"
                              "179.5,10,-179.5,10\n";
    const PlanRun run = RunPlan({"plan", "--csv", "--sensor", "Generic", "--year", "2026", "--model", kModel}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 6u) << run.out;
    const std::string expected[] = {"0", "180", "270", "223.2941715", "90"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Split(rows[i + 1])[4], expected[i]) << rows[i + 1];

    const PlanRun text = RunPlan({"plan", "--lon", "11.6", "--lat", "48.1", "--sensor", "Generic", "--heading", "-30",
                                  "--heading", "-180", "--heading", "359.999", "--year", "2026", "--model", kModel});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* row : {"\n 330.00 ", "\n 180.00 ", "\n   0.00 "})
        EXPECT_NE(text.out.find(row), std::string::npos) << row << "\n" << text.out;
}

TEST(PlanWarnings, EveryCommandWarnsWhereTheModelIsOutOfItsDepth)
{
    // Out of the model's years (2031), in the polar blackout zone (85 N,
    // 100 W: horizontal field about 1700 nT), beyond its heights (900 km,
    // where there are no polar zones, and 1e6 km, where the field is next
    // to nothing everywhere): each a line on standard error and an entry in
    // JSON.
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> zones; // words each warning holds, in order
    };
    const std::vector<std::string> site = {"--lon", "-100", "--lat", "85", "--model", kModel};
    const std::vector<Case> cases = {
        {With(site, {"field", "--year", "2031", "--height", "900", "--json"}), {"2031", "850 km"}},
        {With({"--lon", "10", "--lat", "2", "--model", kModel}, {"field", "--year", "2026", "--height", "1e6"}),
         {"850 km"}},
        {With(site, {"field", "--year", "2026"}), {"blackout"}},
        {With(site, {"solve", "--heading", "0", "--sensor", "Generic", "--year", "2024", "--json"}),
         {"2024", "blackout"}},
        {With(site, {"signal", "--tilt", "0", "--rotation", "0", "--year", "2026"}), {"blackout"}},
        {With(site, {"plan", "--heading", "0", "--sensor", "Orlan", "--year", "2030.5", "--json"}),
         {"2030.5", "blackout"}},
        {With({"--lon", "-40", "--lat", "82", "--model", kModel}, {"field", "--year", "2026", "--json"}),
         {"caution"}},
        {With({"--lon", "11.6", "--lat", "48.1", "--model", kModel}, {"field", "--year", "2030", "--json"}), {}},
    };
    for (Case c : cases) {
        // The command's name first.
        const auto name = std::find_if(c.args.begin(), c.args.end(), [](const std::string& a) {
            return a == "field" || a == "solve" || a == "signal" || a == "plan";
        });
        std::rotate(c.args.begin(), name, name + 1);
        const PlanRun run = RunPlan(c.args);
        ASSERT_LE(run.exitCode, 3) << Joined(c.args) << run.err;
        const std::vector<std::string> err = Lines(run.err);
        ASSERT_EQ(err.size(), c.zones.size()) << Joined(c.args) << run.err;
        for (std::size_t i = 0; i < err.size(); ++i) {
            EXPECT_EQ(err[i].rfind("tylo-plan: warning: ", 0), 0u) << err[i];
            EXPECT_NE(err[i].find(c.zones[i]), std::string::npos) << err[i];
        }
        if (std::find(c.args.begin(), c.args.end(), "--json") == c.args.end())
            continue;
        const Json warnings = ParseJson(run)["warnings"];
        ASSERT_TRUE(warnings.is_array()) << run.out;
        ASSERT_EQ(warnings.size(), c.zones.size()) << run.out;
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ("tylo-plan: warning: " + warnings[i].get<std::string>(), err[i]);
    }
}

TEST(PlanWarnings, CsvRowsCarryTheirOwnWarning)
{
    const PlanRun field = RunPlan({"field", "--csv", "--model", kModel},
                                  "latitude,longitude,year\n48.1,11.6,2026\n85,-100,2026\n48.1,11.6,2031\n");
    ASSERT_EQ(field.exitCode, 0) << field.err;
    const std::vector<std::string> rows = Lines(field.out);
    ASSERT_EQ(rows.size(), 4u) << field.out;
    EXPECT_EQ(rows[1].back(), ',') << rows[1];
    EXPECT_NE(rows[2].find(",\"the horizontal field is "), std::string::npos) << rows[2];
    EXPECT_NE(rows[2].find("blackout zone"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find(",\"the year 2031.00 lies outside"), std::string::npos) << rows[3];
    // One line for the batch, not one per row.
    EXPECT_EQ(Lines(field.err).size(), 1u) << field.err;
    EXPECT_NE(field.err.find("2 of 3"), std::string::npos) << field.err;

    // The signal's table carries its site's warning on every row.
    const PlanRun signal = RunPlan({"signal", "--lon", "-100", "--lat", "85", "--tilt", "0", "--rotation", "0",
                                    "--year", "2026", "--model", kModel});
    ASSERT_EQ(signal.exitCode, 0) << signal.err;
    EXPECT_EQ(Lines(signal.out)[0], "bearing,signal,warning");
    EXPECT_NE(Lines(signal.out)[360].find(",\"the horizontal field is "), std::string::npos) << signal.out;

    const PlanRun plan = RunPlan({"plan", "--csv", "--sensor", "Generic", "--year", "2026", "--model", kModel},
                                 "start_lon,start_lat,end_lon,end_lat\n11.5,48,11.7,48\n-100,84.9,-100,85.1\n");
    ASSERT_EQ(Lines(plan.out).size(), 3u) << plan.out;
    EXPECT_EQ(Lines(plan.out)[1].back(), ',') << plan.out;
    EXPECT_NE(Lines(plan.out)[2].find("blackout zone"), std::string::npos) << plan.out;
}
