// tylo-plan plan --lines and --out as a crew runs them: a plan drawn in a
// GIS in UTM, the numbers worked out again on other roads (GeographicLib's
// UTM and magnetic model, Vincenty's geodesics, the signal from vectors),
// the file written back and read by OGR, and what bad input gets.
#include "GisFixture.h"
#include "core/common/NumberText.h"
#include "plan/PlanRun.h"
#include "reference/ReferenceField.h"
#include "reference/ReferenceGeodesic.h"
#include "reference/ReferenceSignal.h"

#include <GeographicLib/UTMUPS.hpp>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <random>
#include <thread>

using namespace gistest;
using namespace plantest;
using Json = nlohmann::ordered_json;

namespace {

// Path of the solutions.ini beside the built tool; Args passes it with --solutions on every
// --lines run. The CSV runs below do not pass it.
const std::string kSolutions = std::string(TYLO_BIN_DIR) + "/solutions.ini";

// A vertex of a plan in projected metres. SegmentOf and CsvOf read it as UTM zone 35 north, and
// WritePlan writes it as EPSG:32635, so a plan only makes sense in that zone.
struct Xy
{
    double x, y;
};

// A block near Tartu in UTM 35 N: two lines and a tie-line that turns.
const std::vector<std::vector<Xy>> kPlan = {
    {{640000, 6475000}, {640100, 6478000}},
    {{640500, 6475000}, {640600, 6478000}},
    {{639500, 6475500}, {641000, 6475600}, {641000, 6477500}},
};

// Writes the plan as one layer "survey" in UTM 35 N, with each polyline a LineString whose
// vertices are written to three decimals (millimetres). Each feature gets a "name" attribute.
void WritePlan(const std::string& path, const std::string& driver = "GPKG",
               const std::vector<std::vector<Xy>>& plan = kPlan)
{
    Layer layer{"survey", "EPSG:32635", wkbLineString, {"name"}, {}, {}};
    for (std::size_t i = 0; i < plan.size(); ++i) {
        std::string wkt = "LINESTRING (";
        for (std::size_t v = 0; v < plan[i].size(); ++v)
            wkt += (v ? ", " : "") + FormatC("%.3f %.3f", plan[i][v].x, plan[i][v].y);
        // The first two lines are named L1 and L2, and every later one T1. With kPlan that is L1,
        // L2, T1, which the tests check again with the same f < 2 rule.
        layer.features.push_back({wkt + ")", {{"name", i < 2 ? "L" + std::to_string(i + 1) : "T1"}}});
    }
    WriteFixture(driver, path, {layer});
}

// The plan's segments as a CSV of lines for plan --csv.
std::string CsvOf(const std::vector<std::vector<Xy>>& plan)
{
    // Column order is longitude before latitude, the header plan --csv reads.
    std::string csv = "start_lon,start_lat,end_lon,end_lat\n";
    for (const std::vector<Xy>& line : plan)
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
            // Inverse UTM with zone 35 and the northern hemisphere, matching WritePlan's
            // EPSG:32635.
            GeographicLib::UTMUPS::Reverse(35, true, line[s].x, line[s].y, lat0, lon0);
            GeographicLib::UTMUPS::Reverse(35, true, line[s + 1].x, line[s + 1].y, lat1, lon1);
            // Twelve decimals of a degree is about a tenth of a micrometre, so the CSV run sees
            // the same points as the GeoPackage run.
            csv += FormatC("%.12f,%.12f,%.12f,%.12f\n", lon0, lat0, lon1, lat1);
        }
    return csv;
}

struct Segment
{
    double lon0, lat0, lon1, lat1;
};

// The same inversion as CsvOf, for one pair of vertices, giving the geographic ends the reference
// works from.
Segment SegmentOf(const Xy& a, const Xy& b)
{
    Segment s{};
    GeographicLib::UTMUPS::Reverse(35, true, a.x, a.y, s.lat0, s.lon0);
    GeographicLib::UTMUPS::Reverse(35, true, b.x, b.y, s.lat1, s.lon1);
    return s;
}

// A segment as the reference sees it: the field at its midpoint and its
// heading there.
reference::Line ReferenceLine(const Segment& s)
{
    // Vincenty's inverse gives the segment's length and its azimuth at the start. The direct
    // problem from the start over half that length lands on the midpoint, with the azimuth there.
    // The heading returned is the midpoint's azimuth, which differs from the start's on long
    // segments.
    long double length = 0, azimuth = 0;
    // A false return fails the test, but the function goes on with whatever length and azimuth
    // hold.
    EXPECT_TRUE(reference::VincentyInverse(s.lon0, s.lat0, s.lon1, s.lat1, length, azimuth));
    const reference::GeodesicPoint m = reference::VincentyDirect(s.lon0, s.lat0, azimuth, length / 2);
    // Epoch 2026.5, the same as --year in Args, so the reference and the tool evaluate the model
    // at one date.
    const ReferenceField field = ReferenceFieldAt(2026.5, static_cast<double>(m.longitude),
                                                  static_cast<double>(m.latitude));
    return {field.declination, field.inclination, static_cast<double>(m.azimuth)};
}

// The options every --lines run shares. The caller's extra options go after them, so a test only
// adds --json, --out, --crs and the like.
std::vector<std::string> Args(const std::string& lines, std::vector<std::string> more = {})
{
    std::vector<std::string> args = {"plan",   "--lines", lines,  "--sensor",    "Generic", "--year",
                                     "2026.5", "--model", kModel, "--solutions", kSolutions};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

using plantest::Number;

} // namespace

// Runs plan --lines on kPlan once for JSON and a GeoPackage, checks every number against the
// reference models and the written file, then runs it again for the text report.
TEST(PlanLinesCommand, AGeoPackageInUtmGetsTheNumbersOfIndependentModels)
{
    TempFolder folder;
    WritePlan(folder / "survey.gpkg");
    // One run both prints JSON and writes checked.gpkg, so the file and the JSON can be compared
    // value for value.
    const PlanRun run = RunPlan(Args(folder / "survey.gpkg", {"--json", "--out", folder / "checked.gpkg"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json out = ParseJson(run);
    // ordered_json keeps the keys in the order the tool wrote them, so this checks their order as
    // well as their presence. A level run has no "free" key, which the attitude run in the next
    // test reads.
    std::vector<std::string> keys;
    for (const auto& item : out.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"centre", "declination", "inclination", "total_field", "tilt",
                                              "rotation", "worst_signal", "usable", "margin", "field_uncertainty",
                                              "field_uncertainty_note", "attitude", "step", "lines", "table",
                                              "warnings", "features", "skipped"}));
    const double tilt = out["tilt"].get<double>(), rotation = out["rotation"].get<double>();

    // Every segment, and each line's worst both ways, by the reference.
    std::vector<reference::Line> all;
    // "lines" is flat, one entry per segment in feature order. With kPlan, rows 0 and 1 are L1 and
    // L2, and rows 2 and 3 are T1's two segments.
    std::size_t row = 0;
    for (std::size_t f = 0; f < kPlan.size(); ++f) {
        // Each feature's worst is the minimum over its segments; the starting 1 is only ever
        // lowered.
        double forward = 1, reverse = 1;
        for (std::size_t s = 0; s + 1 < kPlan[f].size(); ++s, ++row) {
            const reference::Line line = ReferenceLine(SegmentOf(kPlan[f][s], kPlan[f][s + 1]));
            all.push_back(line);
            const Json& json = out["lines"][row];
            // Both fid and segment count from 1.
            EXPECT_EQ(json["fid"], f + 1);
            EXPECT_EQ(json["segment"], s + 1);
            // Remainder by 360 compares headings modulo a full turn, so 359.9999 and -0.0001 agree
            // to 2e-4.
            EXPECT_NEAR(std::remainder(json["heading"].get<double>() - line.heading, 360), 0, 1e-6);
            const double fwd = reference::Signal(line.declination, line.inclination, line.heading, tilt, rotation, false);
            // The reverse pass flies the same segment the other way, at heading plus 180.
            const double rev =
                reference::Signal(line.declination, line.inclination, line.heading + 180, tilt, rotation, false);
            EXPECT_NEAR(json["signal_forward"].get<double>(), fwd, 1e-6);
            EXPECT_NEAR(json["signal_reverse"].get<double>(), rev, 1e-6);
            forward = std::min(forward, fwd);
            reverse = std::min(reverse, rev);
        }
        const Json& feature = out["features"][f];
        EXPECT_EQ(feature["fid"], f + 1);
        EXPECT_EQ(feature["name"], f < 2 ? "L" + std::to_string(f + 1) : "T1");
        // Segments are vertices minus one: 1, 1 and 2 for kPlan.
        EXPECT_EQ(feature["segments"], kPlan[f].size() - 1);
        EXPECT_NEAR(feature["sig_fwd"].get<double>(), forward, 1e-6);
        EXPECT_NEAR(feature["sig_rev"].get<double>(), reverse, 1e-6);
    }
    EXPECT_EQ(out["lines"].size(), all.size());
    // The plan's worst signal is over all four segments, both directions, at the one mounting the
    // tool chose.
    EXPECT_NEAR(out["worst_signal"].get<double>(), reference::WorstSignal(all, tilt, rotation, false), 1e-6);
    EXPECT_EQ(out["usable"], 1);
    // The field is recomputed at the centre the tool reports, so this checks the declination and
    // not how the centre was found.
    const ReferenceField centre =
        ReferenceFieldAt(2026.5, out["centre"]["longitude"].get<double>(), out["centre"]["latitude"].get<double>());
    EXPECT_NEAR(out["declination"].get<double>(), centre.declination, 1e-6);


    // The file back, every line with its numbers and the plan's mounting.
    const ReadBack back = ReadLayer(folder / "checked.gpkg");
    // The written file holds one feature per input feature, not one per segment.
    ASSERT_EQ(back.features.size(), kPlan.size());
    for (std::size_t f = 0; f < kPlan.size(); ++f) {
        const auto& feature = back.features[f];
        const Json& json = out["features"][f];
        // The file carries the JSON's own numbers, so only storage round-off is allowed, against
        // 1e-6 when comparing with the reference.
        EXPECT_NEAR(Number(feature.at("sig_fwd")), json["sig_fwd"].get<double>(), 1e-12);
        EXPECT_NEAR(Number(feature.at("sig_rev")), json["sig_rev"].get<double>(), 1e-12);
        EXPECT_EQ(feature.at("usable"), "1");
        // Tilt and rotation must come back exactly, unchanged by storage.
        EXPECT_EQ(Number(feature.at("mnt_tilt")), tilt);
        EXPECT_EQ(Number(feature.at("mnt_rot")), rotation);
        // The heading and grid bearing of its longest segment; the field at
        // its first segment's midpoint.
        std::size_t longest = 0;
        double longestLength = 0;
        for (std::size_t s = 0; s + 1 < kPlan[f].size(); ++s) {
            const double length = std::hypot(kPlan[f][s + 1].x - kPlan[f][s].x, kPlan[f][s + 1].y - kPlan[f][s].y);
            if (length > longestLength) {
                longest = s;
                longestLength = length;
            }
        }
        const Xy& a = kPlan[f][longest];
        const Xy& b = kPlan[f][longest + 1];
        const reference::Line line = ReferenceLine(SegmentOf(a, b));
        EXPECT_NEAR(Number(feature.at("heading")), line.heading, 1e-6);
        // Grid bearing is clockwise from grid north, atan2(dx, dy). L1 gives atan2(100, 3000) ≈
        // 1.909 degrees; T1's longest segment (dx 0, dy 1900) gives 0.
        EXPECT_NEAR(Number(feature.at("grid_hdg")), std::atan2(b.x - a.x, b.y - a.y) * 180 / M_PI, 1e-9);
        // Declination is taken at the first segment's midpoint, even when another segment is the
        // longest.
        EXPECT_NEAR(Number(feature.at("decl")), ReferenceLine(SegmentOf(kPlan[f][0], kPlan[f][1])).declination, 1e-6);
    }
    // Tilt is stored with %g and the model year with four decimals.
    EXPECT_EQ(back.metadata.at("TYLO_TILT"), FormatC("%g", tilt));
    EXPECT_EQ(back.metadata.at("TYLO_MODEL"), "WMM-2025");
    EXPECT_EQ(back.metadata.at("TYLO_MODEL_YEAR"), "2026.5000");
    // Three ranges, pitch:roll:yaw in the order the attitude JSON below uses; zero to zero for
    // each when --attitude is not given.
    EXPECT_EQ(back.metadata.at("TYLO_ATTITUDE"), "0:0,0:0,0:0"); // level
    // The step when --step is not given.
    EXPECT_EQ(back.metadata.at("TYLO_STEP"), "0.1");

    // In words: the mounting, the worst line by name, how many are usable.
    const PlanRun text = RunPlan(Args(folder / "survey.gpkg"));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(FormatC("tilt          %.1f deg\nrotation      %.1f deg\n", tilt, rotation)),
              std::string::npos)
        << text.out;
    // The count is of features (3), not segments (4).
    EXPECT_NE(text.out.find("usable        yes: 3 of 3 lines\n"), std::string::npos) << text.out;
    // Only the opening quote is fixed; which line is worst is not.
    EXPECT_NE(text.out.find("worst line    \""), std::string::npos) << text.out;
}

// The same segments as a CSV of lines get the same mounting and the same
// signals: one heading rule, one cut of long lines, one search. The 60 km
// tie-line across the meridians is flown as pieces either way.
TEST(PlanLinesCommand, TheSameLinesAsACsvGetTheSameAnswer)
{
    TempFolder folder;
    // Two 6 km lines and a 60 km tie-line from easting 570000 to 630000.
    const std::vector<std::vector<Xy>> plan = {
        {{600000, 6470000}, {600200, 6476000}},
        {{610000, 6470000}, {610200, 6476000}},
        {{570000, 6480000}, {630000, 6481000}},
    };
    WritePlan(folder / "survey.gpkg", "GPKG", plan);
    // Level, and over a multirotor's attitudes on a mount's 5-degree steps.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--attitude", "-12:-4,5,10", "--step", "5"}}) {
        SCOPED_TRACE(options.empty() ? "level" : "attitudes and steps");
        std::vector<std::string> extra = {"--json"};
        extra.insert(extra.end(), options.begin(), options.end());
        const PlanRun lines = RunPlan(Args(folder / "survey.gpkg", extra));
        ASSERT_EQ(lines.exitCode, 0) << lines.err;
        const Json out = ParseJson(lines);
        std::vector<std::string> args = {"plan", "--csv", "--sensor", "Generic", "--year", "2026.5", "--model", kModel};
        args.insert(args.end(), options.begin(), options.end());
        // The same segments go in as CSV text, with the same sensor, year, model and attitude
        // options.
        const PlanRun csv = RunPlan(args, CsvOf(plan));
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        // A header and three rows: each line here is one segment, so CSV row i + 1 matches
        // out["lines"][i].
        const std::vector<std::string> rows = Lines(csv.out);
        ASSERT_EQ(rows.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            // Columns 4 to 6 are heading and the two signals; 8 and 9 are the mounting.
            const std::vector<std::string> row = Split(rows[i + 1]);
            EXPECT_EQ(Number(row.at(8)), out["tilt"].get<double>());
            EXPECT_EQ(Number(row.at(9)), out["rotation"].get<double>());
            const Json& line = out["lines"][i];
            EXPECT_NEAR(Number(row.at(4)), line["heading"].get<double>(), 1e-6);
            // The signals must agree to 1e-9, tighter than the heading, since both runs are held
            // to one search.
            EXPECT_NEAR(Number(row.at(5)), line["signal_forward"].get<double>(), 1e-9);
            EXPECT_NEAR(Number(row.at(6)), line["signal_reverse"].get<double>(), 1e-9);
        }
        if (!options.empty()) {
            // On the 5-degree grid. fmod of -5 gives -0.0, which compares equal to 0.0.
            EXPECT_EQ(std::fmod(out["tilt"].get<double>(), 5.0), 0.0);
            EXPECT_EQ(std::fmod(out["rotation"].get<double>(), 5.0), 0.0);
            EXPECT_EQ(out["attitude"].dump(), R"({"pitch":[-12.0,-4.0],"roll":[-5.0,5.0],"yaw":[-10.0,10.0]})");
            // The unconstrained search must do at least as well as the one held to the attitudes,
            // within round-off.
            EXPECT_GE(out["free"]["worst_signal"].get<double>(), out["worst_signal"].get<double>() - 1e-9);
        }
    }
    const PlanRun lines = RunPlan(Args(folder / "survey.gpkg", {"--json"}));
    const Json out = ParseJson(lines);
    // Cut, the long line's worst lies below the signal at its midpoint.
    const reference::Line middle = ReferenceLine(SegmentOf(plan[2][0], plan[2][1]));
    const double tilt = out["tilt"].get<double>(), rotation = out["rotation"].get<double>();
    // The tool's forward signal must lie more than 1e-4 below that midpoint signal, so the long
    // segment was judged at more than its midpoint.
    EXPECT_LT(out["lines"][2]["signal_forward"].get<double>(),
              reference::Signal(middle.declination, middle.inclination, middle.heading, tilt, rotation, false) - 1e-4);
}

// Whatever goes wrong, one line on standard error names the file and the
// reason (GDAL's own, where it is GDAL's), and nothing is written.
TEST(PlanLinesCommand, BadInputExitsTwoWithOneLineAndWritesNothing)
{
    TempFolder folder;
    WritePlan(folder / "survey.gpkg");
    // The shapefile loses its .prj below, so it has no CRS for the --crs case.
    WritePlan(folder / "survey.shp", "ESRI Shapefile");
    unlink((folder / "survey.prj").c_str());
    // Points only, for the "no lines in any layer" message.
    WriteFixture("GPKG", folder / "sites.gpkg",
                 {{"sites", "EPSG:32635", wkbPoint, {}, {{"POINT (640000 6475000)", {}}}, {}}});
    // One layer holding a line and a point. GeoPackage accepts the mix; a shapefile output must
    // refuse it.
    WriteFixture("GPKG", folder / "mixed.gpkg",
                 {{"mixed", "EPSG:32635", wkbUnknown, {},
                   {{"LINESTRING (640000 6475000, 640000 6476000)", {}}, {"POINT (640000 6475000)", {}}}, {}}});
    // Cut off mid-feature. GDAL words the error, so that case checks only a prefix.
    WriteText(folder / "damaged.geojson", "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Fea");
    const std::string gpkg = folder / "survey.gpkg", out = folder / "out.gpkg";
    struct Case
    {
        std::vector<std::string> args;
        // A trailing "*" means run.err need only start with the text before it, and be one line.
        std::string line; // the whole of standard error; "*" ends a prefix
    };
    // Each case must exit 2, print nothing on standard output and leave no file. The "/./"
    // spelling of the input must still be caught as the same file, so the check cannot be a string
    // comparison of paths.
    const std::vector<Case> cases = {
        {Args(folder / "sites.gpkg"),
         "tylo-plan: " + folder / "sites.gpkg" +
             ": no lines in any layer (LineString or MultiLineString features); its layers: \"sites\"\n"},
        {Args(folder / "damaged.geojson"), "tylo-plan: " + folder / "damaged.geojson" + ": *"},
        {Args(folder / "missing.gpkg"), "tylo-plan: " + folder / "missing.gpkg" + ": No such file or directory\n"},
        {Args(folder / "survey.shp"),
         "tylo-plan: " + folder / "survey.shp" + " has no coordinate reference system; name it with --crs\n"},
        {Args(gpkg, {"--crs", "EPSG:32634"}),
         "tylo-plan: " + gpkg +
             ": its layer is in WGS 84 / UTM zone 35N, not in WGS 84 / UTM zone 34N; leave out --crs, which is "
             "for a file without one\n"},
        {Args(gpkg, {"--layer", "lines"}), "tylo-plan: " + gpkg + ": no layer \"lines\"; its layers: \"survey\"\n"},
        {Args(gpkg, {"--out", folder / "out.txt"}),
         "tylo-plan: --out " + folder / "out.txt" +
             ": the file's extension must be .gpkg, .shp, .geojson, .kml or .csv\n"},
        {Args(gpkg, {"--out", folder.Path() + "/./survey.gpkg"}),
         "tylo-plan: --out " + folder.Path() + "/./survey.gpkg" +
             " would replace the file the plan is read from; name another file\n"},
        {Args(folder / "mixed.gpkg", {"--out", folder / "mixed.shp"}), "tylo-plan: --out " + folder / "mixed.shp" + ": a shapefile holds one kind of geometry*"},
        {Args(gpkg, {"--heading", "0"}), "tylo-plan: --heading does not go with --lines: the file gives the lines\n"},
        {Args(gpkg, {"--csv"}), "tylo-plan: --csv does not go with --lines: the file gives the lines\n"},
        {{"plan", "--csv", "--sensor", "Generic", "--out", out},
         "tylo-plan: --out, --layer and --crs go with --lines FILE, the plan's lines in a GIS file\n"},
    };
    for (const Case& c : cases) {
        const PlanRun run = RunPlan(c.args);
        EXPECT_EQ(run.exitCode, 2) << Joined(c.args) << "\n" << run.err;
        // Strips the "*" from both lengths and compares prefixes, then requires exactly one line.
        if (c.line.back() == '*') {
            EXPECT_EQ(run.err.substr(0, c.line.size() - 1), c.line.substr(0, c.line.size() - 1)) << run.err;
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        } else {
            EXPECT_EQ(run.err, c.line);
        }
        EXPECT_EQ(run.out, "");
    }
    // Only the fixtures remain, survey.prj still gone, and no out.gpkg, out.txt or mixed.shp from
    // any case.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"damaged.geojson", "mixed.gpkg", "sites.gpkg", "survey.dbf",
                                                        "survey.gpkg", "survey.shp", "survey.shx"}));
}

TEST(PlanLinesCommand, AnOutputThatCannotBeWrittenExitsOneAndLeavesWhatWasThere)
{
    TempFolder folder;
    WritePlan(folder / "survey.gpkg");
    // A missing parent folder is a write failure, exit 1, as against exit 2 for bad input.
    const PlanRun missing = RunPlan(Args(folder / "survey.gpkg", {"--out", folder / "no/such/out.gpkg"}));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "tylo-plan: " + folder / "no/such/out.gpkg" + ": No such file or directory\n");
    EXPECT_EQ(missing.out, "");

    // An earlier shapefile stays as it was when one of its members cannot
    // be replaced; nothing is left beside it.
    ASSERT_EQ(RunPlan(Args(folder / "survey.gpkg", {"--out", folder / "out.shp"})).exitCode, 0);
    const std::string shp = ReadText(folder / "out.shp");
    // out.dbf becomes a folder, so one member of the shapefile cannot be replaced.
    unlink((folder / "out.dbf").c_str());
    ASSERT_EQ(mkdir((folder / "out.dbf").c_str(), 0755), 0);
    const PlanRun blocked = RunPlan(Args(folder / "survey.gpkg", {"--out", folder / "out.shp", "--min-angle", "5"}));
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_EQ(blocked.err, "tylo-plan: " + folder / "out.dbf" + ": not a regular file\n");
    // The earlier out.shp is byte for byte what it was, and the listing shows nothing new beside
    // it.
    EXPECT_EQ(ReadText(folder / "out.shp"), shp);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"out.cpg", "out.dbf", "out.prj", "out.shp", "out.shx", "survey.gpkg"}));
}

// No mounting keeps every line usable: exit 3, and the file still written,
// so the crew sees which lines fail.
TEST(PlanLinesCommand, NoUsableMountingExitsThreeWithTheFileWritten)
{
    TempFolder folder;
    WritePlan(folder / "survey.gpkg");
    // A minimum angle of 45 degrees that no mounting meets for kPlan. The GeoJSON is still
    // written.
    const PlanRun run = RunPlan(Args(folder / "survey.gpkg", {"--min-angle", "45", "--out", folder / "out.geojson"}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.err, "tylo-plan: these headings have no usable mounting for the Generic sensor at the plan's "
                       "centre (58.41 N, 29.40 E), however they are turned\n");
    EXPECT_NE(run.out.find("usable        no: 0 of 3 lines\n"), std::string::npos) << run.out;
    const ReadBack back = ReadLayer(folder / "out.geojson");
    ASSERT_EQ(back.features.size(), 3u);
    // All three features are written, and each is marked unusable.
    for (const auto& feature : back.features)
        EXPECT_EQ(feature.at("usable"), "0");
}

// A plan that no mounting serves as drawn says which way it would be served,
// in the field at the plan's centre, as the same lines as a CSV do: lines
// and tie-lines near Madurai, which an Orlan serves only turned.
TEST(PlanLinesCommand, APlanNoMountingServesNamesTheAzimuthsAsTheSameLinesAsACsv)
{
    TempFolder folder;
    // Geographic coordinates, x longitude and y latitude, as --lines accepts besides UTM.
    Layer layer{"survey", "EPSG:4326", wkbLineString, {}, {}, {}};
    // North-south lines at 78.0 and 77.9 E, and an east-west tie-line at 10 N. The vertices span
    // 77.9 to 78.1 E and 9.9 to 10.1 N, whose middle is 78, 10.
    layer.features = {{"LINESTRING (78 9.9, 78 10.1)", {}},
                      {"LINESTRING (77.9 10, 78.1 10)", {}},
                      {"LINESTRING (77.9 9.9, 77.9 10.1)", {}}};
    WriteFixture("GPKG", folder / "survey.gpkg", {layer});
    const std::vector<std::string> rules = {"--sensor", "Orlan", "--year", "2026.5", "--model", kModel};
    std::vector<std::string> args = {"plan", "--lines", folder / "survey.gpkg"};
    args.insert(args.end(), rules.begin(), rules.end());
    const PlanRun lines = RunPlan(args);
    args = {"plan", "--csv"};
    args.insert(args.end(), rules.begin(), rules.end());
    // The same three lines, vertex for vertex, as CSV.
    const PlanRun csv = RunPlan(args, "start_lon,start_lat,end_lon,end_lat\n"
                                      "78,9.9,78,10.1\n77.9,10,78.1,10\n77.9,9.9,77.9,10.1\n");
    ASSERT_EQ(lines.exitCode, 3) << lines.err;
    ASSERT_EQ(csv.exitCode, 3) << csv.err;
    EXPECT_NE(lines.out.find("centre        longitude 78.0000, latitude 10.0000\n"), std::string::npos) << lines.out;
    // The last line of standard error. rfind with position 0 is a prefix test, since the angle it
    // names is not fixed.
    const std::string said = Lines(lines.err).back();
    EXPECT_EQ(said.rfind("tylo-plan: these headings would have a usable mounting at the plan's centre (10.00 N, "
                         "78.00 E) turned together, the first (now 0 deg) to ",
                         0),
              0u)
        << said;
    // The file run and the CSV run must say it word for word the same.
    EXPECT_EQ(said, Lines(csv.err).back());
}

// A plan of lines at random places and headings worldwide takes seconds to
// search: its terminal shows how far the search has come, and Ctrl-C then
// ends it at once, by the interrupt (the shell's 130), the progress line
// taken away and no --out file made.
TEST(PlanLinesCommand, CtrlCWhileSearchingEndsAtOnceAndWritesNothing)
{
    using Clock = std::chrono::steady_clock;
    TempFolder folder;
    Layer layer{"survey", "EPSG:4326", wkbLineString, {}, {}, {}};
    // A fixed seed gives the same 30000 lines on every run.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 30000; ++i) {
        // Latitude is asin of a uniform value, so lines spread evenly by area between about ±71.8
        // degrees. Longitude lies in [-179, 179).
        const double lon = 358 * unit(random) - 179, lat = std::asin(1.9 * unit(random) - 0.95) * 180 / M_PI;
        const double heading = 2 * M_PI * unit(random);
        // A step of 0.02 degrees, with longitude widened by 1/cos(latitude). At 71.8 degrees that
        // is at most about 0.064 degrees, so no line reaches 180.
        layer.features.push_back({FormatC("LINESTRING (%.6f %.6f, %.6f %.6f)", lon, lat,
                                          lon + 0.02 * std::sin(heading) / std::cos(lat * M_PI / 180),
                                          lat + 0.02 * std::cos(heading)),
                                  {}});
    }
    WriteFixture("GPKG", folder / "world.gpkg", {layer});
    const std::string exe = std::string(TYLO_BIN_DIR) + "/tylo-plan";
    const std::vector<std::string> args = {exe, "plan", "--lines", folder / "world.gpkg", "--out", folder / "out.gpkg",
                                           "--sensor", "Generic", "--year", "2026.5", "--model", kModel};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int terminal = -1;
    // forkpty gives the child a terminal as its standard streams, so the tool sees a terminal and
    // shows its progress there.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // Standard output goes to /dev/null, leaving only standard error on the terminal.
        dup2(open("/dev/null", O_WRONLY), 1);
        execv(exe.c_str(), argv.data());
        // If execv fails, _exit leaves without running the parent's exit handlers or test teardown
        // in the child.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // What the terminal shows until the search's share does, or 30 seconds
    // (a sanitizer build) have passed.
    std::string shown;
    const Clock::time_point started = Clock::now();
    // Reads until the progress shows a searched share, so the interrupt comes during the search
    // and not while reading.
    while (shown.find("% searched") == std::string::npos && Clock::now() - started < std::chrono::seconds(30)) {
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[4096];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            // When the child closes the terminal the read returns zero or an error, and waiting
            // stops.
            if (n <= 0)
                break;
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    const Clock::time_point pressed = Clock::now();
    // SIGINT sent to the child, the signal Ctrl-C sends.
    kill(pid, SIGINT);
    int status = 0;
    // Reaps without blocking and keeps reading the terminal meanwhile, so the child's last writes
    // do not stall on a full terminal buffer.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - pressed > std::chrono::seconds(2)) {
            kill(pid, SIGKILL); // one that ignored Ctrl-C fails the test rather than hanging it
            waitpid(pid, &status, 0);
            break;
        }
        pollfd p{terminal, POLLIN, 0};
        char buffer[4096];
        if (poll(&p, 1, 5) > 0)
            if (const ssize_t n = read(terminal, buffer, sizeof buffer); n > 0)
                shown.append(buffer, static_cast<std::size_t>(n));
    }
    // Time from the signal to the child being reaped, which must stay under half a second.
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    // Drains what is left after the child has ended, without waiting.
    for (char buffer[4096];;) { // what it wrote as it ended
        pollfd p{terminal, POLLIN, 0};
        const ssize_t n = poll(&p, 1, 0) > 0 ? read(terminal, buffer, sizeof buffer) : 0;
        if (n <= 0)
            break;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    close(terminal);
    // The progress line starts with a carriage return, so it is rewritten in place.
    EXPECT_NE(shown.find("\rtylo-plan: 30000 lines read, "), std::string::npos) << shown;
    // Death by SIGINT itself, not an exit code; the shell reports it as 128 + 2 = 130.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_LT(seconds, 0.5);
    ASSERT_GE(shown.size(), 4u);
    // The last four bytes are a carriage return and the ANSI erase to end of line (ESC [ K), which
    // clear the progress line.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;
    // No out.gpkg and no partly written file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"world.gpkg"});
}

// The sheet of the same GeoPackage: every feature a row with plan --lines's
// signals both ways, the mounting, worst signal, margin and the field at
// the plan's centre, read back from the PDF as text.
TEST(PlanLinesCommand, TheSheetOfAPlanFileCarriesPlansNumbers)
{
    TempFolder folder;
    WritePlan(folder / "survey.gpkg");
    // JSON from plan --lines, the numbers the sheet must show.
    const PlanRun plan = RunPlan(Args(folder / "survey.gpkg", {"--json"}));
    ASSERT_EQ(plan.exitCode, 0) << plan.err;
    const Json json = ParseJson(plan);
    const std::string pdf = folder / "sheet.pdf";
    const PlanRun sheet = RunPlan({"sheet", "--lines", folder / "survey.gpkg", "--sensor", "Generic", "--year",
                                   "2026.5", "--model", kModel, "--out", pdf});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
    std::string text;
    // -layout keeps each table row on one text line, and "-" sends the text to standard output.
    if (std::FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            text.append(buffer, n);
        // A failed pdftotext skips the test rather than failing it.
        if (pclose(p) != 0)
            GTEST_SKIP() << "no pdftotext to read the sheet";
    }
    // Formats a value and appends the degree sign, U+00B0.
    const auto degrees = [](const char* format, double value) { return FormatC(format, value) + "\u00b0"; };
    for (const std::string& number :
         {degrees("%.2f", json["declination"]), degrees("%.2f", json["inclination"]),
          FormatC("%.0f nT", json["total_field"].get<double>()), degrees("%+.1f", json["tilt"]),
          degrees("%+.1f", json["rotation"]), FormatC("%.3f", json["worst_signal"].get<double>()),
          degrees("%.1f", json["margin"]), std::string("Plan survey.gpkg, 3 lines")})
        EXPECT_NE(text.find(number), std::string::npos) << number << "\n" << text;
    for (const auto& feature : json["features"]) {
        // A feature's row: its name, both signals to three decimals, and "yes" or "NO".
        const std::string row[] = {feature["name"].get<std::string>(),
                                   FormatC("%.3f", feature["sig_fwd"].get<double>()),
                                   FormatC("%.3f", feature["sig_rev"].get<double>()),
                                   feature["usable"] == 1 ? "yes" : "NO"};
        bool found = false;
        for (const std::string& line : Lines(text))
            found = found || (line.rfind(row[0] + " ", 0) == 0 && line.find(row[1]) != std::string::npos &&
                              line.find(row[2]) != std::string::npos && line.find(row[3]) != std::string::npos);
        EXPECT_TRUE(found) << row[0] << " " << row[1] << " " << row[2] << "\n" << text;
    }
}

// What an earlier file of the name kept beside it about its own features
// (a shapefile's spatial index, a CSV's column types) goes with it: GIS
// programs would read the new file through it.
TEST(PlanLinesCommand, AnEarlierFilesIndexAndColumnTypesGoWithIt)
{
    TempFolder folder;
    WritePlan(folder / "survey.gpkg");
    // One old feature, written where the new results will go.
    const Feature old{"LINESTRING (600000 6470000, 600000 6472000)", {{"name", "old"}}};
    WriteFixture("ESRI Shapefile", folder / "out.shp", {Layer{"out", "EPSG:32635", wkbLineString, {"name"}, {old}, {}}});
    {
        // The scope closes the shapefile, so its spatial index is on disk before the checks.
        GDALDatasetUniquePtr shapefile(GDALDataset::Open((folder / "out.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(shapefile);
        if (OGRLayer* result = shapefile->ExecuteSQL("CREATE SPATIAL INDEX ON out", nullptr, nullptr))
            shapefile->ReleaseResultSet(result);
    }
    // CREATE_CSVT writes out.csvt, the column types beside out.csv.
    WriteFixture("CSV", folder / "out.csv",
                 {Layer{"out", "", wkbLineString, {"name"}, {old}, {"GEOMETRY=AS_WKT", "CREATE_CSVT=YES"}}});
    // Without these side files the test would show nothing, so it stops here.
    ASSERT_EQ(access((folder / "out.qix").c_str(), F_OK), 0) << "GDAL made no spatial index";
    ASSERT_EQ(access((folder / "out.csvt").c_str(), F_OK), 0) << "GDAL wrote no column types";

    for (const char* out : {"out.shp", "out.csv"}) {
        const PlanRun run = RunPlan(Args(folder / "survey.gpkg", {"--out", folder / out}));
        EXPECT_EQ(run.exitCode, 0) << out << ": " << run.err;
    }
    // out.qix and out.csvt are gone after the new files are written.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.cpg", "out.csv", "out.dbf", "out.prj", "out.shp",
                                                        "out.shx", "survey.gpkg"}));
}

// A GeoJSON plan's feature ids come back as they went in, so a crew joins
// the answer to its own records; from another format, the fids the
// messages name the lines by.
TEST(PlanLinesCommand, GeoJsonKeepsEachFeaturesId)
{
    TempFolder folder;
    {
        // The GeoJSON is built through GDAL directly, to set fids 7 and 12, which WriteFixture's
        // layers do not set.
        GDALAllRegister();
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GeoJSON");
        GDALDatasetUniquePtr dataset(
            driver->Create((folder / "ids.geojson").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(dataset);
        OGRSpatialReference wgs84;
        wgs84.SetWellKnownGeogCS("WGS84");
        OGRLayer* layer = dataset->CreateLayer("ids", &wgs84, wkbLineString, nullptr);
        ASSERT_NE(layer, nullptr);
        for (const auto& [fid, wkt] : {std::make_pair(7, "LINESTRING (24.0 60.0, 24.01 60.0)"),
                                       std::make_pair(12, "LINESTRING (24.0 60.1, 24.0 60.11)")}) {
            OGRFeature feature(layer->GetLayerDefn());
            // Fids that are neither 1-based nor consecutive, so keeping them cannot happen by
            // chance.
            feature.SetFID(fid);
            OGRGeometry* geometry = nullptr;
            ASSERT_EQ(OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry), OGRERR_NONE);
            feature.SetGeometryDirectly(geometry);
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    WritePlan(folder / "survey.gpkg");
    // The fids of the first layer, in reading order; a file that does not open gives none and
    // fails.
    const auto fids = [](const std::string& path) {
        std::vector<GIntBig> all;
        GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
        EXPECT_TRUE(dataset) << path;
        if (!dataset)
            return all;
        OGRLayer* layer = dataset->GetLayer(0);
        for (OGRFeatureUniquePtr f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature()))
            all.push_back(f->GetFID());
        return all;
    };
    // Checks that GDAL really wrote 7 and 12 before the tool is judged on keeping them.
    ASSERT_EQ(fids(folder / "ids.geojson"), (std::vector<GIntBig>{7, 12})) << "GDAL wrote no ids";
    for (const char* input : {"ids.geojson", "survey.gpkg"}) {
        const PlanRun run = RunPlan(Args(folder / input, {"--out", folder / "out.geojson"}));
        // Either exit is accepted, since both write the file (exit 3 does, as shown above).
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << input << ": " << run.err;
        // The output's fids in order must be the input's, for both formats.
        EXPECT_EQ(fids(folder / "out.geojson"), fids(folder / input)) << input;
    }
}
