// tylo-plan plan: one mounting for a whole survey plan. A survey is lines
// and tie-lines across them, often blocks at other headings, each flown both
// ways; the solutions table answers for one heading at a time, and its
// mounting for the lines may leave the tie-lines in a dead zone. This finds
// the mounting whose worst line is best, and shows what it gains over the
// table's.

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/field/FieldUncertainty.h"
#include "core/survey/PlanCentre.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/PlatformAttitude.h"
#include "core/solutions/Recommendation.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"
#include "core/solutions/Solutions.h"
#include "plan/Commands.h"
#include "plan/PlanAzimuths.h"
#include "plan/PlanCsv.h"
#include "plan/PlanCsvLines.h"
#include "plan/PlanField.h"
#include "plan/PlanJson.h"
#include "plan/PlanMounting.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanProgress.h"
#include "plan/PlanWarnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct PlanRules
{
    int sensor = kGenericSensor;
    double minAngle = 15;    // MinAngleOption
    double usableSignal = 0; // UsableSignal(minAngle)
    MountingLattice lattice; // LatticeOptions: the mount's steps, the platform's attitudes
    bool stepped = false;    // --step given
};

// A line's signal both ways, the lowest over the platform's attitudes.
LineSignal SignalOf(const PlanRules& rules, const Mounting& m, const SurveyLine& line)
{
    if (rules.lattice.attitude.Level())
        return SignalOnLine(line.declination, line.inclination, PolarAngle(rules.sensor, m.tilt), m.rotation,
                            line.heading);
    return SignalOnLine(line.declination, line.inclination, SensorAxisOf(rules.sensor, m.tilt, m.rotation),
                        line.heading, rules.lattice.attitude);
}

double WorstOf(const PlanRules& rules, const Mounting& m, const std::vector<SurveyLine>& lines)
{
    double worst = 1;
    for (const SurveyLine& line : lines)
        worst = std::min(worst, SignalOf(rules, m, line).Worst());
    return worst;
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
    const double year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    const CSolutions solutions = LoadSolutions(options);

    // The site on the ellipsoid, as the SOLUTION command takes it.
    const auto [e, warnings] = EvaluateSite(model, year, lon, lat, 0.0);
    std::vector<SurveyLine> lines;
    for (double h : headings)
        lines.push_back({e.declination, e.inclination, h});
    const MountingChoice plan = FindBestMounting(rules.sensor, lines, rules.lattice);
    const bool usable = plan.worstSignal >= rules.usableSignal;
    const double margin = SignalMargin(plan.worstSignal, rules.minAngle);
    const MountingChoice free = rules.stepped ? FreeMounting(rules.sensor, lines, rules.lattice) : plan;
    const AttitudeBox& attitude = rules.lattice.attitude;
    const auto uncertainty = FieldUncertainty(model.modelName, e.inclination, e.H);
    std::vector<std::string> notes;
    if (uncertainty)
        if (const std::string warning = UncertaintyWarning(margin, uncertainty->angle); !warning.empty()) {
            notes.push_back(warning);
            std::fprintf(stderr, "tylo-plan: warning: %s\n", warning.c_str());
        }

    // What the table recommends for the first heading, over all the lines.
    const RecommendedMounting recommended =
        RecommendMounting(solutions, rules.sensor, ToFieldElements(e), headings.front());
    const bool found = recommended.found;
    const Mounting table{recommended.tilt, recommended.rotation};
    const double tableWorst = found ? WorstOf(rules, table, lines) : 0;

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
        if (uncertainty) {
            out["field_uncertainty"] = uncertainty->angle;
            out["field_uncertainty_note"] = uncertainty->overstated ? Json(JsonText(kOverstatedNote)) : Json();
        } else {
            out["field_uncertainty"] = nullptr;
            out["field_uncertainty_note"] = nullptr;
        }
        out["attitude"] = AttitudeJson(attitude);
        if (rules.stepped) {
            out["step"] = rules.lattice.step;
            Json f;
            f["tilt"] = free.mounting.tilt;
            f["rotation"] = free.mounting.rotation;
            f["worst_signal"] = free.worstSignal;
            out["free"] = f;
        } else {
            out["step"] = nullptr;
        }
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
        for (const std::string& note : notes)
            out["warnings"].push_back(JsonText(note));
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
        text += RobustnessLines(rules.lattice, rules.stepped, plan, free, uncertainty, "");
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
    if (!usable && !SweepSpeaksFor(rules.lattice))
        NoteLevelSweep();
    else if (!usable)
        ReportUsableAzimuths(model, year, lon, lat, SweepPlace::Site, rules.sensor, rules.minAngle, headings);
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
    // Every line is needed before the first can be written: the mounting is
    // one for all. A line longer than 10 km is flown as pieces of their own
    // headings (SurveyPieces), each in the search; its row gives its
    // midpoint's heading and the worst signal over its pieces.
    CsvTable table(stdin, kCsvPlanColumns, kCsvPlanOptionalColumns);
    FieldEvaluator evaluator(model);
    const CsvPlan csv = ReadCsvPlan(table, evaluator, model, year, [&](long rowsRead) {
        CheckInterrupt();
        progress.LinesRead(rowsRead);
    });
    const std::vector<SurveyLine>& lines = csv.lines;
    long rowsWarned = 0;
    for (const CsvPlanRow& row : csv.rows)
        rowsWarned += !row.warnings.empty();

    progress.LinesRead(static_cast<long>(csv.rows.size()));
    const SearchProgress searched = [&](double share) {
        CheckInterrupt();
        progress.Searched(rules.stepped ? share / 2 : share);
    };
    const MountingChoice plan = FindBestMounting(rules.sensor, lines, rules.lattice, searched);
    const MountingChoice free = rules.stepped ? FreeMounting(rules.sensor, lines, rules.lattice, [&](double share) {
        CheckInterrupt();
        progress.Searched(0.5 + share / 2);
    })
                                              : plan;
    // From here on the output is written whole (it takes moments), unless
    // Ctrl-C breaks off a write that waits.
    CheckInterrupt();
    progress.Clear();
    const double margin = SignalMargin(plan.worstSignal, rules.minAngle);
    const bool usable = plan.worstSignal >= rules.usableSignal;
    const char separator = table.Separator();
    OutputBuffer out;
    out.Text() = table.HeaderWith({"heading", "signal_forward", "signal_reverse", "usable", "tilt", "rotation",
                                   "worst_signal", "margin", "field_uncertainty", "warning"}) +
                 '\n';
    long rowsUncertain = 0;
    for (const CsvPlanRow& row : csv.rows) {
        LineSignal s{1, 1};
        for (std::size_t i = row.from; i < row.to; ++i) {
            const LineSignal piece = SignalOf(rules, plan.mounting, lines[i]);
            s.forward = std::min(s.forward, piece.forward);
            s.reverse = std::min(s.reverse, piece.reverse);
        }
        const std::string fields[] = {
            table.NumberField(HeadingText("%.10g", row.heading)),
            table.NumberField("%.10g", s.forward),
            table.NumberField("%.10g", s.reverse),
            s.Worst() >= rules.usableSignal ? "1" : "0",
            table.NumberField("%g", plan.mounting.tilt),
            table.NumberField("%g", plan.mounting.rotation),
            table.NumberField("%.10g", plan.worstSignal),
            table.NumberField("%.10g", margin),
            row.uncertainty < 0 ? std::string() : table.NumberField("%.10g", row.uncertainty),
            WarningCell(row.warnings, separator),
        };
        rowsUncertain += row.uncertainty >= 0 &&
                         !UncertaintyWarning(SignalMargin(s.Worst(), rules.minAngle), row.uncertainty).empty();
        out.Text() += row.text;
        for (const std::string& field : fields) {
            out.Text() += separator;
            out.Text() += field;
        }
        out.Text() += '\n';
        out.Pass();
    }
    out.Flush();
    ReportRowWarnings(rowsWarned, static_cast<long>(csv.rows.size()));
    std::fprintf(stderr, "tylo-plan: %zu line%s read; tilt %g deg, rotation %g deg; worst signal %.3f: %s\n",
                 csv.rows.size(), csv.rows.size() == 1 ? "" : "s", plan.mounting.tilt, plan.mounting.rotation,
                 plan.worstSignal, usable ? "usable" : "not usable");
    if (!rules.lattice.attitude.Level())
        std::fprintf(stderr, "tylo-plan: over the attitudes %s (pitch,roll,yaw, deg)\n",
                     AttitudeText(rules.lattice.attitude).c_str());
    if (rules.stepped)
        std::fprintf(stderr, "tylo-plan: on %g-degree steps: %s\n", rules.lattice.step,
                     StepCostText(plan, free).c_str());
    if (rowsUncertain > 0)
        std::fprintf(stderr,
                     "tylo-plan: warning: on %ld of %zu lines the margin is smaller than the model's uncertainty "
                     "there (field_uncertainty): the real field may put them nearer the dead zones, or inside them\n",
                     rowsUncertain, csv.rows.size());
    if (!usable && !SweepSpeaksFor(rules.lattice)) {
        NoteLevelSweep();
    } else if (!usable) {
        PlanPoint centre;
        PlanCentre(csv.ends, centre);
        std::vector<double> headings;
        for (const SurveyLine& line : lines)
            headings.push_back(line.heading);
        ReportUsableAzimuths(model, year, centre.longitude, centre.latitude, SweepPlace::PlanCentre, rules.sensor,
                             rules.minAngle, headings);
    }
    return usable ? 0 : kExitNoSolution;
}

} // namespace

int RunPlanCommand(int argc, char** argv)
{
    // A plan in a GIS file is read and written through GDAL, in
    // tylo-plan-gis, so that the other commands start without loading it.
    for (int i = 2; i < argc; ++i)
        for (const char* option : {"--lines", "--out", "--layer", "--crs"}) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                RunHelperProgram("tylo-plan-gis", argv);
        }
    const Options options =
        ParseOptions(argc, argv,
                     {"--lon", "--lat", "--sensor", "--min-angle", "--year", "--model", "--solutions", "--attitude",
                      "--step"},
                     {"--json", "--csv"}, {"--heading"});
    PlanRules rules;
    rules.sensor = SensorOption(options, nullptr);
    rules.minAngle = MinAngleOption(options);
    rules.usableSignal = UsableSignal(rules.minAngle);
    rules.lattice = LatticeOptions(options);
    rules.stepped = options.Text("--step").has_value();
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
