// tylo-plan plan --lines: one mounting for a survey plan as the crew drew it
// in a GIS, read from its file as it is (gis/PlanLines.h), and the file
// written back with every line's signal and the mounting (gis/PlanWriter.h).
// Every segment of every line is a survey line, flown both ways; the search
// and its rules are plan's (core/solutions/MountingSearch.h).

#include "core/common/NumberText.h"
#include "core/field/FieldUncertainty.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/Recommendation.h"
#include "core/solutions/Sensor.h"
#include "gis/PlanLines.h"
#include "gis/PlanSurvey.h"
#include "gis/PlanWriter.h"
#include "plan/gis/PlanFile.h"
#include "plan/Commands.h"
#include "plan/PlanAzimuths.h"
#include "plan/PlanField.h"
#include "plan/PlanJson.h"
#include "plan/PlanMounting.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanProgress.h"
#include "plan/PlanWarnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct LinesRules
{
    int sensor = kGenericSensor;
    double minAngle = 15;
    double usableSignal = 0;
    MountingLattice lattice; // LatticeOptions: the mount's steps, the platform's attitudes
    bool stepped = false;    // --step given
};

// The brief forms of warnings, joined, for a file's warning field.
std::string BriefText(const std::vector<ModelWarning>& warnings)
{
    std::string text;
    for (const ModelWarning& w : warnings)
        text += (text.empty() ? "" : "; ") + w.brief;
    return text;
}

} // namespace

int RunPlanLinesCommand(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv,
                                         {"--lines", "--layer", "--crs", "--out", "--sensor", "--min-angle", "--year",
                                          "--model", "--solutions", "--lon", "--lat", "--attitude", "--step"},
                                         {"--json", "--csv"}, {"--heading"});
    const std::optional<std::string> path = options.Text("--lines");
    if (!path)
        Fail("--out, --layer and --crs go with --lines FILE, the plan's lines in a GIS file");
    for (const char* name : {"--lon", "--lat", "--heading"})
        if (!options.All(name).empty())
            Fail(std::string(name) + " does not go with --lines: the file gives the lines");
    if (options.Has("--csv"))
        Fail("--csv does not go with --lines: the file gives the lines");
    const std::optional<std::string> out = options.Text("--out");
    PlanFileFormat format = PlanFileFormat::GeoPackage;
    if (out && !PlanFileFormatOf(*out, format))
        Fail("--out " + *out + ": the file's extension must be " + kPlanFileExtensions);

    // A plan of many lines takes a while: Ctrl-C stops it at once, and a
    // terminal shows how far it has come.
    NoteInterrupts();
    Progress progress;
    LinesRules rules;
    rules.sensor = SensorOption(options, nullptr);
    rules.minAngle = MinAngleOption(options);
    rules.usableSignal = UsableSignal(rules.minAngle);
    rules.lattice = LatticeOptions(options);
    rules.stepped = options.Text("--step").has_value();
    const AttitudeBox& attitude = rules.lattice.attitude;
    const double year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    const CSolutions solutions = LoadSolutions(options);

    const PlanLines plan = ReadLines(options, *path, progress);
    if (out) {
        if (WouldReplaceInput(plan, *out))
            Fail("--out " + *out + " would replace the file the plan is read from; name another file");
        if (const std::string refusal = PlanFileRefusal(plan, format); !refusal.empty())
            Fail("--out " + *out + ": " + refusal);
    }

    PlanSurvey survey;
    std::string why;
    if (!SurveyOf(plan, model, year, survey, &why))
        Fail(*path + ": " + why);
    if (survey.lines.empty())
        Fail(*path + ": no survey lines: every segment of its lines has no length");
    for (const ModelWarning& w : survey.warnings)
        std::fprintf(stderr, "tylo-plan: warning: %s\n", w.text.c_str());

    CheckInterrupt();
    progress.LinesRead(static_cast<long>(LineCount(plan)));
    // The mounting, each feature's worst both ways over the attitudes, and
    // the worst of all.
    const PlanRecommendation recommendation =
        RecommendPlanMounting(plan, survey, rules.sensor, rules.usableSignal, rules.lattice, [&](double share) {
            CheckInterrupt();
            progress.Searched(rules.stepped ? share / 2 : share);
        });
    const MountingChoice free = rules.stepped ? FreeMounting(rules.sensor, survey.lines, rules.lattice,
                                                             [&](double share) {
                                                                 CheckInterrupt();
                                                                 progress.Searched(0.5 + share / 2);
                                                             })
                                              : recommendation.choice;
    // From here on the text is written whole, unless Ctrl-C breaks off a
    // write that waits; the file is written whole or, at Ctrl-C, not at all.
    CheckInterrupt();
    progress.Clear();
    const MountingChoice& choice = recommendation.choice;
    const Mounting& mounting = choice.mounting;
    const bool usable = recommendation.usable;
    const double margin = SignalMargin(choice.worstSignal, rules.minAngle);
    const PlanVerdict& verdict = recommendation.verdict;
    const std::vector<std::optional<WorstSignals>>& featureWorst = verdict.featureWorst;

    // The field at the plan's centre, and what the table recommends for
    // the first segment there, over every line.
    PlanPoint centre;
    CentreOf(plan, centre);
    const GeomagneticElements centreField = FieldAt(model, year, centre.longitude, centre.latitude, 0.0);
    std::size_t firstLine = 0;
    while (plan.features[firstLine].segments.empty())
        ++firstLine;
    const PlanSegment& firstSegment = plan.features[firstLine].segments.front();
    const RecommendedMounting recommended = RecommendMounting(
        solutions, rules.sensor, ToFieldElements(*survey.firstField[firstLine]), firstSegment.middle.heading);
    const Mounting table{recommended.tilt, recommended.rotation};
    const double tableWorst =
        recommended.found ? WorstOver(rules.sensor, table, survey.lines, 0, survey.lines.size(), attitude).Either() : 0;
    // The model's uncertainty at the plan's centre, against the margin.
    const auto uncertainty = FieldUncertainty(model.modelName, centreField.inclination, centreField.H);
    const std::string uncertain = uncertainty ? UncertaintyWarning(margin, uncertainty->angle, "the plan's centre") : std::string();
    if (!uncertain.empty())
        std::fprintf(stderr, "tylo-plan: warning: %s\n", uncertain.c_str());

    if (out) {
        PlanFileValues values;
        values.tilt = mounting.tilt;
        values.rotation = mounting.rotation;
        for (std::size_t k = 0; k < plan.features.size(); ++k) {
            PlanFeatureValues v;
            if (const PlanSegment* longest = LongestSegment(plan.features[k])) {
                v.heading = CompassHeading(longest->middle.heading);
                if (longest->hasGridBearing)
                    v.gridHeading = longest->gridBearing;
            }
            if (featureWorst[k]) {
                v.signalForward = featureWorst[k]->forward;
                v.signalReverse = featureWorst[k]->reverse;
                v.usable = featureWorst[k]->Either() >= rules.usableSignal;
            }
            if (const std::optional<GeomagneticElements>& e = survey.firstField[k]) {
                v.declination = e->declination;
                v.inclination = e->inclination;
                v.totalField = e->F;
            }
            v.warning = BriefText(survey.featureWarnings[k]);
            values.features.push_back(std::move(v));
        }
        values.description = FormatC("Tylo: %s, tilt %g deg, rotation %g deg; %s, %.2f", SensorName(rules.sensor),
                                     mounting.tilt, mounting.rotation, model.modelName.c_str(), year);
        values.metadata = {{"TYLO_SENSOR", SensorName(rules.sensor)},
                           {"TYLO_TILT", FormatC("%g", mounting.tilt)},
                           {"TYLO_ROTATION", FormatC("%g", mounting.rotation)},
                           {"TYLO_WORST_SIGNAL", FormatC("%.10g", choice.worstSignal)},
                           {"TYLO_USABLE", usable ? "1" : "0"},
                           {"TYLO_MIN_ANGLE", FormatC("%g", rules.minAngle)},
                           {"TYLO_ATTITUDE", AttitudeText(attitude)},
                           {"TYLO_STEP", FormatC("%g", rules.lattice.step)},
                           {"TYLO_MODEL", model.modelName},
                           {"TYLO_MODEL_YEAR", FormatC("%.4f", year)}};
        const std::vector<std::string> replaced = ReplacedFields(plan);
        if (!replaced.empty()) {
            std::string names;
            for (const std::string& name : replaced)
                names += (names.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "tylo-plan: warning: %s: %s's field%s %s %s replaced by Tylo's\n", out->c_str(),
                         path->c_str(), replaced.size() == 1 ? "" : "s", names.c_str(),
                         replaced.size() == 1 ? "is" : "are");
        }
        std::vector<std::string> warnings;
        const bool written = WritePlanLines(plan, values, *out, warnings, &why, InterruptPressed);
        if (!written)
            CheckInterrupt();
        for (const std::string& w : warnings)
            std::fprintf(stderr, "tylo-plan: warning: %s: %s\n", PlanFileWrittenAs(*out).c_str(), w.c_str());
        if (!written)
            throw DataError{why};
    }

    if (options.Has("--json")) {
        Json json;
        json["centre"] = {{"longitude", centre.longitude}, {"latitude", centre.latitude}};
        json["declination"] = centreField.declination;
        json["inclination"] = centreField.inclination;
        json["total_field"] = centreField.F;
        json["tilt"] = mounting.tilt;
        json["rotation"] = mounting.rotation;
        json["worst_signal"] = choice.worstSignal;
        json["usable"] = usable ? 1 : 0;
        json["margin"] = margin;
        json["field_uncertainty"] = uncertainty ? Json(uncertainty->angle) : Json();
        json["field_uncertainty_note"] = uncertainty && uncertainty->overstated ? Json(JsonText(kOverstatedNote)) : Json();
        json["attitude"] = AttitudeJson(attitude);
        json["step"] = rules.stepped ? Json(rules.lattice.step) : Json();
        if (rules.stepped)
            json["free"] = {{"tilt", free.mounting.tilt},
                            {"rotation", free.mounting.rotation},
                            {"worst_signal", free.worstSignal}};
        Json lines = Json::array();
        Json features = Json::array();
        for (std::size_t k = 0; k < plan.features.size(); ++k) {
            const PlanFeature& feature = plan.features[k];
            std::size_t line = survey.featureStart[k];
            for (std::size_t s = 0; s < feature.segments.size(); ++s) {
                const std::size_t pieces = feature.segments[s].pieces.size();
                const WorstSignals worst =
                    WorstOver(rules.sensor, mounting, survey.lines, line, line + pieces, attitude);
                line += pieces;
                Json item;
                item["fid"] = feature.fid;
                item["segment"] = s + 1;
                item["heading"] = CompassHeading(feature.segments[s].middle.heading);
                item["signal_forward"] = worst.forward;
                item["signal_reverse"] = worst.reverse;
                item["usable"] = worst.Either() >= rules.usableSignal ? 1 : 0;
                lines.push_back(item);
            }
            Json item;
            item["fid"] = feature.fid;
            item["name"] = feature.name.empty() ? Json(nullptr) : JsonText(feature.name);
            item["segments"] = feature.segments.size();
            if (featureWorst[k]) {
                item["sig_fwd"] = featureWorst[k]->forward;
                item["sig_rev"] = featureWorst[k]->reverse;
                item["usable"] = featureWorst[k]->Either() >= rules.usableSignal ? 1 : 0;
            } else {
                item["sig_fwd"] = nullptr;
                item["sig_rev"] = nullptr;
                item["usable"] = nullptr;
            }
            features.push_back(item);
        }
        json["lines"] = lines;
        if (recommended.found)
            json["table"] = {{"tilt", table.tilt}, {"rotation", table.rotation}, {"worst_signal", tableWorst}};
        else
            json["table"] = nullptr;
        json["warnings"] = WarningsJson(survey.warnings);
        if (!uncertain.empty())
            json["warnings"].push_back(JsonText(uncertain));
        json["features"] = features;
        json["skipped"] = {{"points", plan.skipped.points},
                           {"polygons", plan.skipped.polygons},
                           {"other", plan.skipped.other},
                           {"zero_length_segments", plan.skipped.zeroLengthSegments}};
        PrintJson(json);
    } else {
        const PlanFeature& worst = plan.features[*verdict.worstFeature];
        std::string text =
            FormatC("lines         %s, layer \"%s\" (%s)\n", path->c_str(), plan.layer.c_str(), plan.crsName.c_str());
        text += FormatC("centre        longitude %.4f, latitude %.4f\n"
                        "field there   declination %.2f deg, inclination %.2f deg, %.1f nT\n",
                        centre.longitude, centre.latitude, centreField.declination, centreField.inclination,
                        centreField.F);
        text += FormatC("tilt          %.1f deg\n"
                        "rotation      %.1f deg\n"
                        "worst signal  %.3f\n"
                        "usable        %s: %zu of %zu lines\n"
                        "margin        %.1f deg\n",
                        mounting.tilt, mounting.rotation, choice.worstSignal, usable ? "yes" : "no",
                        verdict.usableCount, verdict.lineCount, margin);
        text += FormatC("worst line    %s: forward %.3f, reverse %.3f\n", FeatureName(worst).c_str(),
                        featureWorst[*verdict.worstFeature]->forward, featureWorst[*verdict.worstFeature]->reverse);
        text += RobustnessLines(rules.lattice, rules.stepped, choice, free, uncertainty, " at the centre");
        text += recommended.found ? FormatC("table         tilt %g deg, rotation %g deg: worst signal %.3f\n",
                                            table.tilt, table.rotation, tableWorst)
                                  : FormatC("table         no solution (%s)\n", recommended.label.c_str());
        if (const std::string skipped = SkippedText(plan.skipped); !skipped.empty())
            text += "skipped       " + skipped + "\n";
        if (out)
            text += "written       " + PlanFileWrittenAs(*out) + "\n";
        WriteOutput(text);
    }
    if (!usable && !SweepSpeaksFor(rules.lattice)) {
        NoteLevelSweep();
    } else if (!usable) {
        std::vector<double> headings;
        for (const SurveyLine& line : survey.lines)
            headings.push_back(line.heading);
        ReportUsableAzimuths(model, year, centre.longitude, centre.latitude, SweepPlace::PlanCentre, rules.sensor,
                             rules.minAngle, headings);
    }
    return usable ? 0 : kExitNoSolution;
}
