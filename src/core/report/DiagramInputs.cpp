/*
 * Assembles the diagram's input value: DiagramSignal samples ComputeSignal around the compass, and
 * DiagramOf copies a survey, an optional field and a signal into a DiagramInputs, its field-taking
 * overload computing the signal from the sensor's polar angle first.
 */
#include "core/report/DiagramInputs.h"

#include "core/solutions/SignalModel.h"

#include <utility>

std::vector<double> DiagramSignal(const FieldElementsF& field, double polarAngle, double rotation, int count)
{
    std::vector<double> signal(static_cast<std::size_t>(count > 0 ? count : 0), 0.0);
    // 360.0 / count is the bearing step between samples: the default 360 samples put signal[i] at
    // i degrees.
    ComputeSignal(field.declination, field.inclination, polarAngle, rotation, 360.0 / count, signal.data(),
                  count);
    return signal;
}

DiagramInputs DiagramOf(const DiagramSurvey& survey, const FieldElementsF* field, std::vector<double> signal)
{
    DiagramInputs in;
    in.longitude = survey.longitude;
    in.latitude = survey.latitude;
    in.heading = survey.heading;
    in.sensorType = survey.sensorType;
    in.tilt = survey.tilt;
    in.rotation = survey.rotation;
    if (field) {
        in.field = *field;
        in.fieldKnown = true;
    }
    in.signal = std::move(signal);
    return in;
}

DiagramInputs DiagramOf(const DiagramSurvey& survey, const FieldElementsF& field)
{
    return DiagramOf(survey, &field,
                     DiagramSignal(field, PolarAngle(survey.sensorType, survey.tilt), survey.rotation));
}
