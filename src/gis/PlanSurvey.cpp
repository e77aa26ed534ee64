#include "gis/PlanSurvey.h"

#include "core/common/NumberText.h"
#include "core/field/FieldEvaluator.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"

#include <algorithm>

namespace {

// Adds the warnings whose kind is not there yet.
void AddKinds(std::vector<ModelWarning>& kept, const std::vector<ModelWarning>& more)
{
    for (const ModelWarning& w : more)
        if (std::none_of(kept.begin(), kept.end(), [&](const ModelWarning& k) { return k.kind == w.kind; }))
            kept.push_back(w);
}

} // namespace

bool SurveyOf(const PlanLines& plan, const MagneticModel& model, double year, PlanSurvey& survey, std::string* why)
{
    PlanSurvey made;
    FieldEvaluator field(model);
    bool finite = true;
    const auto at = [&](double longitude, double latitude, std::vector<ModelWarning>& warnings) {
        const GeomagneticElements e = field.At(year, longitude, latitude, 0.0);
        finite = finite && FiniteField(e);
        AddKinds(warnings, ModelWarnings(model, year, 0.0, e.H));
        return e;
    };
    for (const PlanFeature& feature : plan.features) {
        made.featureStart.push_back(made.lines.size());
        std::vector<ModelWarning> warnings;
        std::optional<GeomagneticElements> first;
        if (!feature.segments.empty())
            first = at(feature.segments.front().middle.longitude, feature.segments.front().middle.latitude, warnings);
        for (const PlanSegment& segment : feature.segments)
            for (const LineMidpoint& piece : segment.pieces) {
                const GeomagneticElements e = at(piece.longitude, piece.latitude, warnings);
                made.lines.push_back({e.declination, e.inclination, piece.heading});
            }
        if (!finite) {
            if (why)
                *why = FormatC("the model gives no finite field for the year %g", year);
            return false;
        }
        AddKinds(made.warnings, warnings);
        made.featureWarnings.push_back(std::move(warnings));
        made.firstField.push_back(first);
    }
    made.featureStart.push_back(made.lines.size());
    survey = std::move(made);
    return true;
}

WorstSignals WorstOver(int sensorType, const Mounting& mounting, const std::vector<SurveyLine>& lines,
                       std::size_t from, std::size_t to, const AttitudeBox& attitude)
{
    WorstSignals worst;
    const double polar = PolarAngle(sensorType, mounting.tilt);
    const SensorAxis axis = SensorAxisOf(sensorType, mounting.tilt, mounting.rotation);
    for (std::size_t i = from; i < to; ++i) {
        const LineSignal s =
            attitude.Level()
                ? SignalOnLine(lines[i].declination, lines[i].inclination, polar, mounting.rotation, lines[i].heading)
                : SignalOnLine(lines[i].declination, lines[i].inclination, axis, lines[i].heading, attitude);
        worst.forward = std::min(worst.forward, s.forward);
        worst.reverse = std::min(worst.reverse, s.reverse);
    }
    return worst;
}

PlanVerdict JudgePlan(const PlanLines& plan, const PlanSurvey& survey, int sensorType, const Mounting& mounting,
                      double usableSignal, const AttitudeBox& attitude)
{
    PlanVerdict verdict;
    for (std::size_t k = 0; k < plan.features.size(); ++k) {
        const std::size_t from = survey.featureStart[k], to = survey.featureStart[k + 1];
        if (from == to) {
            verdict.featureWorst.emplace_back();
            continue;
        }
        const WorstSignals worst = WorstOver(sensorType, mounting, survey.lines, from, to, attitude);
        verdict.featureWorst.emplace_back(worst);
        ++verdict.lineCount;
        verdict.usableCount += worst.Either() >= usableSignal;
        if (!verdict.worstFeature || worst.Either() < verdict.featureWorst[*verdict.worstFeature]->Either())
            verdict.worstFeature = k;
    }
    return verdict;
}

PlanRecommendation RecommendPlanMounting(const PlanLines& plan, const PlanSurvey& survey, int sensorType,
                                         double usableSignal, const MountingLattice& lattice,
                                         const SearchProgress& progress)
{
    PlanRecommendation recommendation;
    recommendation.choice = FindBestMounting(sensorType, survey.lines, lattice, progress);
    recommendation.verdict =
        JudgePlan(plan, survey, sensorType, recommendation.choice.mounting, usableSignal, lattice.attitude);
    recommendation.usable = recommendation.choice.worstSignal >= usableSignal;
    return recommendation;
}

std::vector<SheetPlanLine> SheetLinesOf(const PlanLines& plan, const PlanSurvey& survey)
{
    std::vector<SheetPlanLine> lines;
    for (std::size_t k = 0; k < plan.features.size(); ++k) {
        const PlanSegment* longest = LongestSegment(plan.features[k]);
        if (!longest)
            continue;
        const std::size_t from = survey.featureStart[k], to = survey.featureStart[k + 1];
        const std::string& name = plan.features[k].name;
        lines.push_back({name.empty() ? "fid " + std::to_string(plan.features[k].fid) : name,
                         longest->middle.heading,
                         std::vector<SurveyLine>(survey.lines.begin() + static_cast<std::ptrdiff_t>(from),
                                                 survey.lines.begin() + static_cast<std::ptrdiff_t>(to))});
    }
    return lines;
}

std::string PlanRecommendationNote(const PlanLines& plan, const PlanRecommendation& recommendation)
{
    const PlanVerdict& verdict = recommendation.verdict;
    if (!verdict.worstFeature)
        return "The plan has no survey lines.";
    const WorstSignals& worst = *verdict.featureWorst[*verdict.worstFeature];
    std::string note = FormatC("Plan of %zu line%s: worst line %s, forward %.3f, reverse %.3f; %zu of %zu usable.",
                               verdict.lineCount, verdict.lineCount == 1 ? "" : "s",
                               FeatureName(plan.features[*verdict.worstFeature]).c_str(), worst.forward,
                               worst.reverse, verdict.usableCount, verdict.lineCount);
    if (!recommendation.usable)
        note += " No mounting keeps every line clear of the sensor's dead zones: turn the lines, or see "
                "tylo-plan azimuths for the headings that would be.";
    return note;
}
