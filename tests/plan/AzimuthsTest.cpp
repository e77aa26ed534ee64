// tylo-plan azimuths (which way to lay the lines) and the line plan adds
// when no mounting serves its lines.
#include "PlanRun.h"
#include "core/common/NumberText.h"
#include "reference/ReferenceField.h"
#include "reference/ReferenceSignal.h"

#include <cmath>

using namespace plantest;
using Json = nlohmann::ordered_json;

namespace {

// 78 E 10 N, 2026.5, an Orlan: lines north-south with tie-lines have a worst
// signal of 0.26 whatever the mounting; turned by 20 or 45 degrees, 0.68 and
// 0.998.
std::vector<std::string> Site(const std::vector<std::string>& more, const char* lon = "78", const char* lat = "10")
{
    std::vector<std::string> args = {"--lon", lon, "--lat", lat, "--sensor", "Orlan", "--year", "2026.5", "--model",
                                     kModel};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Command(const char* name, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {name};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

using plantest::Number;

// The "usable" column of azimuths' CSV as usable azimuths.
std::vector<bool> UsableColumn(const PlanRun& run)
{
    std::vector<bool> usable;
    const std::vector<std::string> lines = Lines(run.out);
    for (std::size_t i = 1; i < lines.size(); ++i)
        usable.push_back(Split(lines[i]).at(4) == "1");
    return usable;
}

// The azimuth ranges a line of standard error names, "14 to 73 deg or 104 to
// 163 deg", as the usable azimuths they hold.
std::vector<bool> NamedAzimuths(const std::string& err)
{
    std::vector<bool> usable(180, false);
    const std::size_t at = err.find(" deg) to ") != std::string::npos ? err.find(" deg) to ") + 9
                           : err.find("lines at ") != std::string::npos ? err.find("lines at ") + 9
                                                                        : err.rfind(": ") + 2;
    std::string text = err.substr(at);
    text = text.substr(0, text.find(" would"));
    if (text.rfind("any azimuth", 0) == 0)
        return std::vector<bool>(180, true);
    std::size_t pos = 0;
    while (pos < text.size()) {
        int first = 0, last = 0;
        std::size_t used = 0;
        if (!ScanInt(text.c_str() + pos, first, &used))
            break;
        pos += used;
        last = first;
        if (text.compare(pos, 4, " to ") == 0) {
            pos += 4;
            EXPECT_TRUE(ScanInt(text.c_str() + pos, last, &used)) << err;
            pos += used;
        }
        for (int a = first;; a = (a + 1) % 180) {
            usable[static_cast<std::size_t>(a)] = true;
            if (a == last)
                break;
        }
        const std::size_t next = text.find_first_of("0123456789", pos);
        pos = next == std::string::npos ? text.size() : next;
    }
    return usable;
}

} // namespace

// Each row is the mounting plan gives for those lines, and its worst signal
// is worked out again from GeographicLib's field and the reference signal.
TEST(PlanAzimuths, EachAzimuthIsWhatPlanGivesForLinesLaidThere)
{
    const PlanRun run = RunPlan(Command("azimuths", Site({"--ties"})));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 181u);
    EXPECT_EQ(lines[0], "azimuth,tilt,rotation,worst_signal,usable,margin");

    const ReferenceField field = ReferenceFieldAt(2026.5, 78, 10);
    for (int a = 0; a < 180; ++a) {
        const std::vector<std::string> row = Split(lines[static_cast<std::size_t>(a + 1)]);
        ASSERT_EQ(row.size(), 6u) << lines[static_cast<std::size_t>(a + 1)];
        EXPECT_EQ(row[0], std::to_string(a));
        const double worst = reference::WorstSignal(
            {{field.declination, field.inclination, a + 0.0}, {field.declination, field.inclination, a + 90.0}},
            Number(row[1]), Number(row[2]), true);
        EXPECT_NEAR(Number(row[3]), worst, 1e-6) << "azimuth " << a;
        EXPECT_EQ(row[4], worst >= 0.5 ? "1" : "0") << "azimuth " << a;
    }
    // The crew's trials: 0/90, 20/110, 45/135.
    EXPECT_NEAR(Number(Split(lines[1])[3]), 0.26, 0.005);
    EXPECT_NEAR(Number(Split(lines[21])[3]), 0.68, 0.005);
    EXPECT_GT(Number(Split(lines[46])[3]), 0.99);

    // The same mounting as plan's, on both sides of the tie-lines' turn.
    for (const char* heading : {"20", "133"}) {
        const std::string across = std::to_string(std::stoi(heading) + 90);
        const PlanRun plan = RunPlan(Command("plan", Site({"--heading", heading, "--heading", across, "--json"})));
        ASSERT_LE(plan.exitCode, 3) << plan.err;
        const Json out = ParseJson(plan);
        const std::vector<std::string> row = Split(lines[static_cast<std::size_t>(std::stoi(heading) + 1)]);
        EXPECT_EQ(Number(row[1]), out["tilt"].get<double>()) << heading;
        EXPECT_EQ(Number(row[2]), out["rotation"].get<double>()) << heading;
        EXPECT_NEAR(Number(row[3]), out["worst_signal"].get<double>(), 1e-9) << heading;
    }

    // Standard error names exactly the usable azimuths.
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_EQ(err.size(), 1u) << run.err;
    EXPECT_EQ(err[0].rfind("tylo-plan: usable line azimuths: ", 0), 0u) << err[0];
    EXPECT_EQ(NamedAzimuths(err[0]), UsableColumn(run)) << err[0];
}

TEST(PlanAzimuths, JsonHoldsTheRowsTheFieldAndTheRanges)
{
    const PlanRun csv = RunPlan(Command("azimuths", Site({})));
    const PlanRun run = RunPlan(Command("azimuths", Site({"--json"})));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json out = ParseJson(run);
    std::vector<std::string> keys;
    for (const auto& item : out.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"declination", "inclination", "total_field", "sensor", "ties",
                                              "min_angle", "azimuths", "usable_ranges", "warnings"}));
    const ReferenceField field = ReferenceFieldAt(2026.5, 78, 10);
    EXPECT_NEAR(out["declination"].get<double>(), field.declination, 1e-6);
    EXPECT_NEAR(out["inclination"].get<double>(), field.inclination, 1e-6);
    EXPECT_EQ(out["sensor"], "Orlan");
    EXPECT_EQ(out["ties"], false);
    EXPECT_EQ(out["warnings"], Json::array());

    // The rows are the CSV's.
    const std::vector<std::string> lines = Lines(csv.out);
    ASSERT_EQ(out["azimuths"].size(), 180u);
    for (std::size_t a = 0; a < 180; ++a) {
        const Json& row = out["azimuths"][a];
        const std::vector<std::string> fields = Split(lines[a + 1]);
        EXPECT_EQ(row["azimuth"], a);
        EXPECT_EQ(row["tilt"].get<double>(), Number(fields[1]));
        EXPECT_EQ(row["rotation"].get<double>(), Number(fields[2]));
        EXPECT_NEAR(row["worst_signal"].get<double>(), Number(fields[3]), 1e-9);
        EXPECT_EQ(row["usable"], fields[4] == "1" ? 1 : 0);
        EXPECT_NEAR(row["margin"].get<double>(), Number(fields[5]), 1e-8);
    }
    // One range, north-south the only way not to go.
    std::vector<bool> ranged(180, false);
    for (const Json& r : out["usable_ranges"])
        for (int a = r["from"].get<int>();; a = (a + 1) % 180) {
            ranged[static_cast<std::size_t>(a)] = true;
            if (a == r["to"].get<int>())
                break;
        }
    EXPECT_EQ(ranged, UsableColumn(csv));
    EXPECT_EQ(out["usable_ranges"].size(), 1u);
    EXPECT_FALSE(ranged[0]);
    EXPECT_TRUE(ranged[90]);
}

TEST(PlanAzimuths, NoUsableAzimuthExitsThreeWithEveryRow)
{
    // 20 E 30 S: a dead zone 30 degrees wide either side leaves an Orlan no
    // azimuth with tie-lines.
    const PlanRun run = RunPlan(Command("azimuths", Site({"--ties", "--min-angle", "30"}, "20", "-30")));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 181u);
    EXPECT_EQ(UsableColumn(run), std::vector<bool>(180, false));
    EXPECT_EQ(run.err, "tylo-plan: no line azimuth has a usable mounting for the Orlan sensor at this site with "
                       "tie-lines\n");
}

TEST(PlanAzimuths, BadArgumentsExitTwoWithOneLine)
{
    const std::vector<std::vector<std::string>> cases = {
        {"azimuths", "--lon", "78", "--lat", "10"},                              // no sensor
        Command("azimuths", Site({"--attitude", "5,5,5"})),                     // not an option
        Command("azimuths", Site({"--heading", "0"})),
        Command("azimuths", Site({"--size", "400x500"})),                       // without --out
        Command("azimuths", Site({"--min-angle", "46"})),
        Command("azimuths", Site({"--json", "--out", "/tmp/tylo-azimuths-never.png"})),
        Command("azimuths", Site({"--out", "/tmp/tylo-azimuths-never.jpg"})),
        Command("azimuths", Site({"--out", "/tmp/tylo-azimuths-never.pdf", "--size", "400x500"})),
        {"azimuths", "--lon", "78", "--lat", "91", "--sensor", "Orlan"},
    };
    for (const std::vector<std::string>& args : cases) {
        const PlanRun run = RunPlan(args);
        EXPECT_EQ(run.exitCode, 2) << Joined(args) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << Joined(args) << run.err;
        EXPECT_EQ(run.out, "") << Joined(args);
    }
    for (const char* never : {"/tmp/tylo-azimuths-never.png", "/tmp/tylo-azimuths-never.jpg",
                              "/tmp/tylo-azimuths-never.pdf"})
        EXPECT_NE(access(never, F_OK), 0) << never;
}

// A plan no mounting serves says which way its lines would be served: the
// azimuths azimuths finds usable for lines alone, for lines with tie-lines,
// turned together, at its site or at the centre of a CSV's lines.
TEST(PlanAzimuths, APlanNoMountingServesNamesTheAzimuthsThatWould)
{
    const std::vector<bool> lines = UsableColumn(RunPlan(Command("azimuths", Site({}))));
    const std::vector<bool> ties = UsableColumn(RunPlan(Command("azimuths", Site({"--ties"}))));
    ASSERT_EQ(lines.size(), 180u);
    ASSERT_EQ(ties.size(), 180u);

    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string says; // a part of the line
        const std::vector<bool>* usable;
    };
    // The plan's centre is the middle of its extent, (78, 10), not the mean
    // of its lines' midpoints or ends.
    const std::string csv = "start_lon,start_lat,end_lon,end_lat\n"
                            "78,9.9,78,10.1\n"     // north-south
                            "77.9,10,78.1,10\n"    // a tie-line
                            "77.9,9.9,77.9,10.1\n"; // north-south
    const Case cases[] = {
        {"one heading", Command("plan", Site({"--heading", "180"})), "", "lines at ", &lines},
        {"lines and tie-lines", Command("plan", Site({"--heading", "0", "--heading", "90", "--json"})), "",
         "these headings would have a usable mounting at this site turned together, the first (now 0 deg) to ",
         &ties},
        {"lines at the plan's centre", {"plan", "--csv", "--sensor", "Orlan", "--year", "2026.5", "--model", kModel},
         csv, "at the plan's centre (10.00 N, 78.00 E)", &ties},
    };
    for (const Case& c : cases) {
        const PlanRun run = RunPlan(c.args, c.input);
        EXPECT_EQ(run.exitCode, 3) << c.name << run.err;
        const std::string last = Lines(run.err).back();
        EXPECT_NE(last.find(c.says), std::string::npos) << c.name << ": " << last;
        EXPECT_EQ(NamedAzimuths(last), *c.usable) << c.name << ": " << last;
    }

    // None, whichever way.
    const PlanRun none =
        RunPlan(Command("plan", Site({"--heading", "10", "--heading", "100", "--min-angle", "30"}, "20", "-30")));
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(Lines(none.err).back(), "tylo-plan: these headings have no usable mounting for the Orlan sensor at this "
                                      "site, however they are turned");
    // A usable plan says nothing of azimuths.
    const PlanRun usable = RunPlan(Command("plan", Site({"--heading", "45", "--heading", "135"})));
    EXPECT_EQ(usable.exitCode, 0);
    EXPECT_EQ(usable.err, "");
}
