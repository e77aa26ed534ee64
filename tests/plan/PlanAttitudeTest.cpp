// tylo-plan plan over the platform's attitudes (--attitude), on a mount's
// steps (--step), and with the model's uncertainty at the site: the printed
// numbers worked out again with the field from GeographicLib and the signal
// over a grid of attitudes from the reference platform.
#include "PlanRun.h"
#include "core/common/NumberText.h"
#include "reference/ReferenceField.h"
#include "reference/ReferencePlatform.h"

#include <cmath>

using namespace plantest;
using Json = nlohmann::ordered_json;

namespace {

const std::string kSolutions = std::string(TYLO_BIN_DIR) + "/solutions.ini";
const std::string kHighResolution = kData + "/wmm/wmmhr/WMMHR.COF";
const std::string kOlderModel = kData + "/wmm/wmm2020/WMM.COF";

// Rovaniemi, 2026.5: lines and tie-lines flown by a multirotor 8 degrees
// nose-down, rolling and crabbing.
const std::vector<std::string> kMultirotor = {
    "plan",       "--lon",       "25.7",    "--lat",  "66.5",   "--sensor", "Generic", "--heading", "30",
    "--heading",  "120",         "--year",  "2026.5", "--model", kModel,    "--solutions", kSolutions,
    "--attitude", "-12:-4,5,10", "--step",  "5"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

using plantest::Number;

// A grid 0.05 degrees apart stands no more than this above the lowest signal.
constexpr double kGridReach = 2 * 0.075 * M_PI / 180;

double ReferenceLine(const ReferenceField& f, double heading, double tilt, double rotation)
{
    return reference::LowestSignal(reference::FieldOnPlatform(f.declination, f.inclination, heading),
                                   reference::MountingAxis(tilt, rotation, false), {-12, -4}, {-5, 5}, {-10, 10});
}

double Uncertainty(const ReferenceField& f)
{
    const double dD = std::hypot(0.26, 5417 / f.horizontal);
    return std::hypot(0.20, dD * std::cos(f.inclination * M_PI / 180));
}

} // namespace

// The mounting on 5-degree steps over the box: its worst signal and each
// line's, both ways, hold over every attitude, the attitude echoed, what the
// steps cost, and the model's uncertainty at the site.
TEST(PlanAttitude, TheMountingOnStepsOverTheAttitudesInJson)
{
    const PlanRun run = RunPlan(With(kMultirotor, {"--json"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json out = ParseJson(run);
    const ReferenceField field = ReferenceFieldAt(2026.5, 25.7, 66.5);
    const double tilt = out["tilt"].get<double>(), rotation = out["rotation"].get<double>();
    EXPECT_EQ(std::fmod(tilt, 5.0), 0.0);
    EXPECT_EQ(std::fmod(rotation, 5.0), 0.0);
    EXPECT_EQ(out["attitude"].dump(), R"({"pitch":[-12.0,-4.0],"roll":[-5.0,5.0],"yaw":[-10.0,10.0]})");
    EXPECT_EQ(out["step"].get<double>(), 5.0);

    double worst = 1;
    for (const Json& line : out["lines"]) {
        const double heading = line["heading"].get<double>();
        SCOPED_TRACE(heading);
        const double forward = ReferenceLine(field, heading, tilt, rotation);
        const double reverse = ReferenceLine(field, heading + 180, tilt, rotation);
        EXPECT_LE(line["signal_forward"].get<double>(), forward + 1e-8);
        EXPECT_GE(line["signal_forward"].get<double>(), forward - kGridReach);
        EXPECT_LE(line["signal_reverse"].get<double>(), reverse + 1e-8);
        EXPECT_GE(line["signal_reverse"].get<double>(), reverse - kGridReach);
        worst = std::min({worst, line["signal_forward"].get<double>(), line["signal_reverse"].get<double>()});
    }
    EXPECT_EQ(out["worst_signal"].get<double>(), worst);
    EXPECT_NEAR(out["margin"].get<double>(), std::asin(worst) * 90 / M_PI - 15, 1e-9);
    // The free optimum over the same attitudes is no worse than the steps.
    EXPECT_GE(out["free"]["worst_signal"].get<double>(), worst - 1e-9);
    EXPECT_NEAR(out["field_uncertainty"].get<double>(), Uncertainty(field), 1e-5);
    EXPECT_TRUE(out["field_uncertainty_note"].is_null());

    // Level flight on the same steps does better than the box allows.
    std::vector<std::string> level = kMultirotor;
    level.erase(level.end() - 4, level.end() - 2);
    const Json flat = ParseJson(RunPlan(With(level, {"--json"})));
    EXPECT_GE(flat["worst_signal"].get<double>(), worst);
    EXPECT_EQ(flat["attitude"].dump(), R"({"pitch":[0.0,0.0],"roll":[0.0,0.0],"yaw":[0.0,0.0]})");
}

TEST(PlanAttitude, TheTextSaysTheAttitudesWhatTheStepsCostAndTheUncertainty)
{
    const PlanRun run = RunPlan(kMultirotor);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\nattitude      pitch -12..-4, roll -5..5, yaw -10..10 deg\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nstep          5 deg: worst signal "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" free at tilt "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nuncertainty   0."), std::string::npos) << run.out;
}

// When the margin is smaller than the model's uncertainty, a warning: a
// dead-zone half-width chosen just inside what the mounting keeps clear.
TEST(PlanAttitude, AMarginWithinTheUncertaintyWarns)
{
    const Json first = ParseJson(RunPlan(With(kMultirotor, {"--json"})));
    const double clearance = std::asin(first["worst_signal"].get<double>()) * 90 / M_PI;
    const std::string minAngle = FormatC("%.6f", clearance - 0.05);
    const PlanRun json = RunPlan(With(kMultirotor, {"--json", "--min-angle", minAngle}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json out = ParseJson(json);
    EXPECT_NEAR(out["margin"].get<double>(), 0.05, 1e-5);
    ASSERT_EQ(out["warnings"].size(), 1u) << out.dump();
    EXPECT_EQ(out["warnings"][0].get<std::string>().rfind("the margin, 0.05 deg, is smaller than the model's "
                                                          "uncertainty at the site, ",
                                                          0),
              0u);
    const PlanRun text = RunPlan(With(kMultirotor, {"--min-angle", minAngle}));
    EXPECT_EQ(text.err, "tylo-plan: warning: " + out["warnings"][0].get<std::string>() + "\n");

    // Well clear of it, nothing.
    EXPECT_EQ(first["warnings"].size(), 0u);
}

TEST(PlanAttitude, TheUncertaintyByModel)
{
    struct Case
    {
        const char* name;
        std::string model;
        bool known, overstated;
    };
    const Case cases[] = {
        {"WMM2025", kModel, true, false},
        {"WMMHR2025: the same figures, overstated", kHighResolution, true, true},
        {"WMM2020: none", kOlderModel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanRun run = RunPlan({"plan", "--lon", "25.7", "--lat", "66.5", "--sensor", "Generic", "--heading",
                                     "30", "--year", "2024.5", "--model", c.model, "--solutions", kSolutions,
                                     "--json"});
        const Json out = ParseJson(run);
        EXPECT_EQ(out["field_uncertainty"].is_number(), c.known) << run.err;
        EXPECT_EQ(out["field_uncertainty_note"].is_string(), c.overstated);
        const PlanRun text = RunPlan({"plan", "--lon", "25.7", "--lat", "66.5", "--sensor", "Generic", "--heading",
                                      "30", "--year", "2024.5", "--model", c.model, "--solutions", kSolutions});
        EXPECT_EQ(text.out.find("\nuncertainty   ") != std::string::npos, c.known);
        EXPECT_EQ(text.out.find("overstate this model's error") != std::string::npos, c.overstated);
    }
}

// A CSV plan on a mount's steps over the attitudes: every row's mounting on
// the steps, the uncertainty of each line, the steps' cost on standard error.
TEST(PlanAttitude, CsvOnStepsOverTheAttitudes)
{
    const std::string input = "start_lon,start_lat,end_lon,end_lat\n"
                              "25.70,66.50,25.75,66.52\n"
                              "25.70,66.50,25.66,66.53\n";
    const PlanRun run = RunPlan({"plan", "--csv", "--sensor", "Generic", "--year", "2026.5", "--model", kModel,
                                 "--attitude", "-12:-4,5,10", "--step", "2.5"},
                                input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            rows.back().push_back(cell);
    }
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_EQ(rows[0][12], "field_uncertainty");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(std::fmod(Number(rows[i][8]), 2.5), 0.0) << run.out;
        EXPECT_EQ(std::fmod(Number(rows[i][9]), 2.5), 0.0) << run.out;
        EXPECT_NEAR(Number(rows[i][12]), Uncertainty(ReferenceFieldAt(2026.5, 25.7, 66.51)), 1e-3);
    }
    EXPECT_NE(run.err.find("tylo-plan: over the attitudes -12:-4,-5:5,-10:10 (pitch,roll,yaw, deg)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("tylo-plan: on 2.5-degree steps: worst signal "), std::string::npos) << run.err;
}

TEST(PlanAttitude, BadAttitudesAndStepsExitWith2)
{
    const std::vector<std::string> site = {"plan", "--lon", "25.7", "--lat", "66.5", "--sensor", "Generic",
                                           "--heading", "30", "--year", "2026.5", "--model", kModel};
    const std::vector<std::vector<std::string>> cases = {
        {"--attitude", "5,5"},         {"--attitude", "5,5,5,5"},     {"--attitude", "a,5,5"},
        {"--attitude", "-5,5,5"},      {"--attitude", "4:-4,5,5"},    {"--attitude", "91,5,5"},
        {"--attitude", "5,5,-190:0"},  {"--attitude", "5,,5"},        {"--attitude", "5:,5,5"},
        {"--step", "0"},               {"--step", "0.05"},            {"--step", "0.25"},
        {"--step", "91"},              {"--step", "-5"},              {"--step", "five"},
    };
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra[0] + " " + extra[1]);
        const PlanRun run = RunPlan(With(site, extra));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(extra[0]), std::string::npos) << run.err;
    }
}

// When no mounting serves the lines over the attitudes, the line on which
// way to lay them (a sweep of level flight) gives way to a note.
TEST(PlanAttitude, NoUsableMountingOverTheAttitudesExitsWith3AndANote)
{
    const PlanRun run = RunPlan(With(kMultirotor, {"--min-angle", "44"}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.out.find("usable        no\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "tylo-plan: which way the lines would be served is judged in level flight on 0.1-degree "
                       "steps (tylo-plan azimuths), not over --attitude or on --step\n");
}
