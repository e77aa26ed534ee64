// tylo-plan plan: one mounting for a whole survey plan. A survey is lines
// and tie-lines across them, often blocks at other headings, each flown both
// ways; the solutions table answers for one heading at a time, and its
// mounting for the lines may leave the tie-lines in a dead zone. This finds
// the mounting whose worst line is best, and shows what it gains over the
// table's.

#include "common/InputLimits.h"
#include "common/NumberText.h"
#include "maps/SignalModel.h"
#include "plan/Commands.h"
#include "plan/PlanCsv.h"
#include "plan/PlanJson.h"
#include "plan/PlanMounting.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanProgress.h"
#include "plan/PlanWarnings.h"
#include "solutions/MountingSearch.h"
#include "solutions/Sensor.h"
#include "solutions/Solutions.h"

#include <cstdio>

namespace {

struct PlanRules
{
    int sensor = kGenericSensor;
    double minAngle = 15;    // MinAngleOption
    double usableSignal = 0; // UsableSignal(minAngle)
};

LineSignal SignalOf(const PlanRules& rules, const Mounting& m, const SurveyLine& line)
{
    return SignalOnLine(line.declination, line.inclination, PolarAngle(rules.sensor, m.tilt), m.rotation,
                        line.heading);
}

int PlanAtSite(const Options& options, const PlanRules& rules)
{
    const double lon = Longitude(options);
    const double lat = Latitude(options);
    const std::vector<double> headings = options.Numbers("--heading");
    if (headings.empty())
        Fail("missing --heading");
    for (double heading : headings)
        RequireWithin("--heading", heading, kAngleLimit);
    auto year = options.Number("--year");
    const MagneticModel model = LoadModel(options);
    const CSolutions solutions = LoadSolutions(options);
    if (!year)
        year = DefaultModelYear();

    // The site on the ellipsoid, as the SOLUTION command takes it.
    const auto [e, warnings] = EvaluateSite(model, *year, lon, lat, 0.0);
    std::vector<SurveyLine> lines;
    for (double h : headings)
        lines.push_back({e.declination, e.inclination, h});
    const MountingChoice plan = FindBestMounting(rules.sensor, lines);
    const bool usable = plan.worstSignal >= rules.usableSignal;
    const double margin = SignalMargin(plan.worstSignal, rules.minAngle);

    // What the table recommends for the first heading, over all the lines.
    const RecommendedMounting recommended =
        RecommendMounting(solutions, rules.sensor, ToFieldElements(e), headings.front());
    const bool found = recommended.found;
    const Mounting table{recommended.tilt, recommended.rotation};
    const double tableWorst = found ? WorstSignal(rules.sensor, table, lines) : 0;

    if (options.Has("--json")) {
        Json out;
        out["declination"] = e.declination;
        out["inclination"] = e.inclination;
        out["total_field"] = e.F;
        out["tilt"] = plan.mounting.tilt;
        out["rotation"] = plan.mounting.rotation;
        out["worst_signal"] = plan.worstSignal;
        out["usable"] = usable ? 1 : 0;
        out["margin"] = margin;
        Json list = Json::array();
        for (const SurveyLine& line : lines) {
            const LineSignal s = SignalOf(rules, plan.mounting, line);
            Json item;
            item["heading"] = CompassHeading(line.heading);
            item["signal_forward"] = s.forward;
            item["signal_reverse"] = s.reverse;
            item["usable"] = s.Worst() >= rules.usableSignal ? 1 : 0;
            list.push_back(item);
        }
        out["lines"] = list;
        if (found) {
            Json t;
            t["tilt"] = table.tilt;
            t["rotation"] = table.rotation;
            t["worst_signal"] = tableWorst;
            out["table"] = t;
        } else {
            out["table"] = nullptr;
        }
        out["warnings"] = WarningsJson(warnings);
        PrintJson(out);
    } else {
        std::string text = FormatC("declination   %.2f deg\n"
                                   "inclination   %.2f deg\n"
                                   "total field   %.1f nT\n"
                                   "tilt          %.1f deg\n"
                                   "rotation      %.1f deg\n"
                                   "worst signal  %.3f\n"
                                   "usable        %s\n"
                                   "margin        %.1f deg\n",
                                   e.declination, e.inclination, e.F, plan.mounting.tilt, plan.mounting.rotation,
                                   plan.worstSignal, usable ? "yes" : "no", margin);
        text += found ? FormatC("table         tilt %g deg, rotation %g deg: worst signal %.3f\n", table.tilt,
                                table.rotation, tableWorst)
                      : FormatC("table         no solution (%s)\n", recommended.label.c_str());
        text += "heading   forward  reverse  usable\n";
        for (const SurveyLine& line : lines) {
            const LineSignal s = SignalOf(rules, plan.mounting, line);
            text += HeadingText("%7.2f", line.heading) +
                    FormatC("   %7.3f  %7.3f  %s\n", s.forward, s.reverse, s.Worst() >= rules.usableSignal ? "yes" : "no");
        }
        WriteOutput(text);
    }
    return usable ? 0 : kExitNoSolution;
}

int PlanCsv(const Options& options, const PlanRules& rules)
{
    // A plan of many lines takes a while: Ctrl-C stops it at once, and a
    // terminal shows how far it has come.
    NoteInterrupts();
    Progress progress;
    const MagneticModel model = LoadModel(options);
    const double year = ModelYearOption(options);
    CsvTable table(stdin, {"start_lon", "start_lat", "end_lon", "end_lat"}, {});
    const int startLon = table.Column("start_lon"), startLat = table.Column("start_lat"),
              endLon = table.Column("end_lon"), endLat = table.Column("end_lat");

    // Every line is needed before the first can be written: the mounting is
    // one for all.
    struct Row
    {
        std::string text;
        std::string warning; // the CSV cell
    };
    std::vector<Row> rows;
    FieldEvaluator field(model);
    std::vector<SurveyLine> lines;
    long rowsWarned = 0;
    while (table.Next()) {
        CheckInterrupt();
        progress.LinesRead(static_cast<long>(rows.size()));
        const double lon0 = table.Required(startLon, "start_lon"), lat0 = table.Required(startLat, "start_lat");
        const double lon1 = table.Required(endLon, "end_lon"), lat1 = table.Required(endLat, "end_lat");
        RequireWithin("start_lon", lon0, kLongitudeLimit, table.Where());
        RequireWithin("start_lat", lat0, kLatitudeLimit, table.Where());
        RequireWithin("end_lon", lon1, kLongitudeLimit, table.Where());
        RequireWithin("end_lat", lat1, kLatitudeLimit, table.Where());
        LineMidpoint mid;
        switch (GreatCircleMidpoint(lon0, lat0, lon1, lat1, mid)) {
        case MidpointResult::Found:
            break;
        case MidpointResult::SamePoint:
            Fail(table.Where() + "the line starts where it ends, so it has no heading");
        case MidpointResult::Antipodal:
            Fail(table.Where() + FormatC("the line's ends are antipodes, or within %g degree of them, where no "
                                         "one great circle or heading joins them",
                                         kAntipodalGuardDegrees));
        case MidpointResult::AtPole:
            Fail(table.Where() + "the line's midpoint is at a geographic pole, where no heading is defined");
        }
        const GeomagneticElements e = field.At(year, mid.longitude, mid.latitude, 0.0, table.Line());
        const std::vector<ModelWarning> warnings = ModelWarnings(model, year, 0.0, e.H);
        rowsWarned += !warnings.empty();
        rows.push_back({table.RowText(), WarningCell(warnings, table.Separator())});
        lines.push_back({e.declination, e.inclination, mid.heading});
    }
    if (lines.empty())
        Fail("the CSV input holds no survey lines");

    progress.LinesRead(static_cast<long>(rows.size()));
    const MountingChoice plan = FindBestMounting(rules.sensor, lines, [&](double share) {
        CheckInterrupt();
        progress.Searched(share);
    });
    // From here on the output is written whole (it takes moments), unless
    // Ctrl-C breaks off a write that waits.
    CheckInterrupt();
    progress.Clear();
    const double margin = SignalMargin(plan.worstSignal, rules.minAngle);
    const bool usable = plan.worstSignal >= rules.usableSignal;
    const char separator = table.Separator();
    OutputBuffer out;
    out.Text() = table.HeaderWith({"heading", "signal_forward", "signal_reverse", "usable", "tilt", "rotation",
                                   "worst_signal", "margin", "warning"}) +
                 '\n';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LineSignal s = SignalOf(rules, plan.mounting, lines[i]);
        const std::string fields[] = {
            table.NumberField(HeadingText("%.10g", lines[i].heading)),
            table.NumberField("%.10g", s.forward),
            table.NumberField("%.10g", s.reverse),
            s.Worst() >= rules.usableSignal ? "1" : "0",
            table.NumberField("%g", plan.mounting.tilt),
            table.NumberField("%g", plan.mounting.rotation),
            table.NumberField("%.10g", plan.worstSignal),
            table.NumberField("%.10g", margin),
            rows[i].warning,
        };
        out.Text() += rows[i].text;
        for (const std::string& field : fields) {
            out.Text() += separator;
            out.Text() += field;
        }
        out.Text() += '\n';
        out.Pass();
    }
    out.Flush();
    ReportRowWarnings(rowsWarned, static_cast<long>(rows.size()));
    std::fprintf(stderr, "tylo-plan: %zu line%s read; tilt %g deg, rotation %g deg; worst signal %.3f: %s\n",
                 rows.size(), rows.size() == 1 ? "" : "s", plan.mounting.tilt, plan.mounting.rotation,
                 plan.worstSignal, usable ? "usable" : "not usable");
    return usable ? 0 : kExitNoSolution;
}

} // namespace

int RunPlanCommand(int argc, char** argv)
{
    const Options options =
        ParseOptions(argc, argv, {"--lon", "--lat", "--sensor", "--min-angle", "--year", "--model", "--solutions"},
                     {"--json", "--csv"}, {"--heading"});
    PlanRules rules;
    rules.sensor = SensorOption(options, nullptr);
    rules.minAngle = MinAngleOption(options);
    rules.usableSignal = UsableSignal(rules.minAngle);
    if (options.Has("--csv")) {
        for (const char* name : {"--lon", "--lat", "--heading", "--solutions"})
            if (options.Text(name))
                Fail(std::string(name) + " does not go with --csv: the CSV gives the lines");
        if (options.Has("--json"))
            Fail("--json does not go with --csv");
        return PlanCsv(options, rules);
    }
    return PlanAtSite(options, rules);
}
