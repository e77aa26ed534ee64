#pragma once
// A plan read from a GIS file (PlanLines.h) as the sensor meets it: a survey
// line for every piece of every segment, with the model's field at its
// midpoint, and what a mounting gives each feature: the worst signal over its
// lines in its own direction and reversed. One rule for tylo-plan and the
// window: these are the sig_fwd and sig_rev a plan file is written with.

#include "core/field/ModelWarnings.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/PlatformAttitude.h"
#include "gis/PlanLines.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct PlanSurvey
{
    // Every piece of every segment, feature after feature, segment after
    // segment, in the plan's order: what FindBestMounting takes.
    std::vector<SurveyLine> lines;
    // Where each feature's lines begin in lines, and one more at the end:
    // feature k has lines[featureStart[k]] up to lines[featureStart[k + 1]].
    std::vector<std::size_t> featureStart;
    // The field at each feature's first segment's midpoint; none for a
    // feature without segments.
    std::vector<std::optional<GeomagneticElements>> firstField;
    // The model's warnings along each feature (the first of each kind), and
    // over the whole plan.
    std::vector<std::vector<ModelWarning>> featureWarnings;
    std::vector<ModelWarning> warnings;
};

// The survey of the plan at height 0 for the decimal year.
// @return false with why when the model gives no finite field there (a year
//         far beyond its reach)
bool SurveyOf(const PlanLines& plan, const MagneticModel& model, double year, PlanSurvey& survey,
              std::string* why = nullptr);

// The worst signal over lines[from] up to lines[to] (not included), each way:
// forward in the lines' own direction, reverse against it; 1 for no lines.
struct WorstSignals
{
    double forward = 1, reverse = 1;
    double Either() const { return forward < reverse ? forward : reverse; }
};
// Over the platform's attitudes in `attitude`, each signal is the lowest at
// any of them (core/solutions/PlatformAttitude.h).
// @param sensorType kGenericSensor or kOrlanSensor
WorstSignals WorstOver(int sensorType, const Mounting& mounting, const std::vector<SurveyLine>& lines,
                       std::size_t from, std::size_t to, const AttitudeBox& attitude = {});
