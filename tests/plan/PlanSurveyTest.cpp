// tylo-plan plan (one mounting for a whole survey) and the model's warnings
// in every command.
#include "PlanRun.h"
#include "common/NumberText.h"
#include "solutions/MountingSearch.h"
#include "solutions/Sensor.h"

#include <cmath>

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

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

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
                                              "worst_signal", "usable", "margin", "lines", "table", "warnings"}));

    // The lines in the order given, the worst of them the plan's worst.
    const double worst = out["worst_signal"].get<double>();
    ASSERT_EQ(out["lines"].size(), 4u);
    const double headings[] = {0, 90, 45, 135};
    double lowest = 1;
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& line = out["lines"][i];
        EXPECT_EQ(line["heading"].get<double>(), headings[i]);
        const double lineWorst =
            std::min(line["signal_forward"].get<double>(), line["signal_reverse"].get<double>());
        EXPECT_EQ(line["usable"], lineWorst >= 0.5 ? 1 : 0);
        lowest = std::min(lowest, lineWorst);
    }
    EXPECT_DOUBLE_EQ(lowest, worst);
    EXPECT_EQ(out["usable"], 1);
    EXPECT_NEAR(out["margin"].get<double>(), std::asin(worst) * 90 / M_PI - 15, 1e-9);

    // No mounting does better, by a brute-force look at every whole degree
    // (which can miss the best by at most 0.035).
    std::vector<SurveyLine> lines;
    for (double h : headings)
        lines.push_back({out["declination"].get<double>(), out["inclination"].get<double>(), h});
    double bruteForce = 0;
    for (int t = -90; t <= 90; ++t)
        for (int r = -90; r <= 90; ++r)
            bruteForce = std::max(bruteForce, WorstSignal(kGenericSensor, {double(t), double(r)}, lines));
    EXPECT_GE(worst, bruteForce);
    EXPECT_LE(worst, bruteForce + 0.035);

    // The table's mounting for the lines leaves a tie-line in a dead zone:
    // the reason for this command.
    const Json& table = out["table"];
    ASSERT_TRUE(table.is_object()) << out.dump();
    EXPECT_DOUBLE_EQ(table["worst_signal"].get<double>(),
                     WorstSignal(kGenericSensor, {table["tilt"].get<double>(), table["rotation"].get<double>()}, lines));
    EXPECT_LT(table["worst_signal"].get<double>(), 0.5);
    EXPECT_GT(worst, table["worst_signal"].get<double>() + 0.2);

    // The text says the same.
    const PlanRun text = RunPlan(kFourHeadings);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(FormatC("worst signal  %.3f\n", worst)), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("usable        yes\n"), std::string::npos) << text.out;
    EXPECT_EQ(Lines(text.out).size(), 14u) << text.out;
}

TEST(PlanSurvey, NoUsableMountingStillShowsTheBestAndExitsWith3)
{
    // A dead zone 44 degrees wide either side leaves almost nothing usable.
    const PlanRun run = RunPlan(With(kFourHeadings, {"--min-angle", "44", "--json"}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const Json out = ParseJson(run);
    EXPECT_EQ(out["usable"], 0);
    EXPECT_LT(out["margin"].get<double>(), 0);
    EXPECT_GT(out["worst_signal"].get<double>(), 0.7);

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
                       "tilt,rotation,worst_signal,margin,warning");
    const double headings[] = {90, -90, 0};
    double lowest = 1;
    std::vector<std::string> plan;
    for (int i = 1; i <= 3; ++i) {
        const std::vector<std::string> f = Split(rows[static_cast<std::size_t>(i)]);
        ASSERT_EQ(f.size(), 14u) << rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::stod(f[5]), headings[i - 1]) << rows[static_cast<std::size_t>(i)];
        lowest = std::min({lowest, std::stod(f[6]), std::stod(f[7])});
        // The plan's columns are the same on every row.
        const std::vector<std::string> planColumns(f.begin() + 9, f.begin() + 13);
        if (plan.empty())
            plan = planColumns;
        EXPECT_EQ(planColumns, plan);
        EXPECT_EQ(f[13], "");
    }
    EXPECT_DOUBLE_EQ(std::stod(plan[2]), lowest);

    // Rows that make no line.
    struct Case
    {
        std::string row, mention;
    };
    for (const Case& c : {Case{"1,2,1,2", "starts where it ends"}, Case{"0,0,180,0", "antipodes"},
                          Case{"0,0,180,1e-6", "within 0.01 degree"},
                          Case{"0,95,1,95", "between -90 and 90"}, Case{"0,80,180,80", "pole"},
                          Case{"0,0,1", "3 fields"}}) {
        const PlanRun bad = RunPlan({"plan", "--csv", "--sensor", "Generic", "--model", kModel},
                                    "start_lon,start_lat,end_lon,end_lat\n0,0,1,0\n" + c.row + "\n");
        EXPECT_EQ(bad.exitCode, 2) << c.row << "\n" << bad.err;
        EXPECT_NE(bad.err.find("line 3: "), std::string::npos) << c.row << "\n" << bad.err;
        EXPECT_NE(bad.err.find(c.mention), std::string::npos) << c.row << "\n" << bad.err;
    }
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
