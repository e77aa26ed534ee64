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
