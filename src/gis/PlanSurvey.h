#pragma once
// A plan read from a GIS file (PlanLines.h) as the sensor meets it: a survey
// line for every piece of every segment, with the model's field at its
// midpoint, and what a mounting gives each feature: the worst signal over its
// lines in its own direction and reversed. One rule for tylo-plan and the
// window: these are the sig_fwd and sig_rev a plan file is written with.

#include "core/field/ModelWarnings.h"
#include "core/report/MountingSheet.h"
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

// What a mounting gives the plan's features, line by line: the answer to a
// crew that asks which line is worst and how many it can fly.
struct PlanVerdict
{
    // Each feature's worst over its lines both ways; none for a feature
    // without lines (a point, a polygon, segments of no length).
    std::vector<std::optional<WorstSignals>> featureWorst;
    std::size_t lineCount = 0;   // features with lines
    std::size_t usableCount = 0; // of those, the ones usable both ways
    // The feature whose worst either way is lowest, the first of equals;
    // none when no feature has lines.
    std::optional<std::size_t> worstFeature;
};

// The verdict on the mounting over the survey of the plan (SurveyOf).
// @param usableSignal the signal a line must reach both ways (UsableSignal)
// @param attitude the platform's attitudes each line is judged over
PlanVerdict JudgePlan(const PlanLines& plan, const PlanSurvey& survey, int sensorType, const Mounting& mounting,
                      double usableSignal, const AttitudeBox& attitude = {});

// What SOLUTION recommends for a plan, in tylo-plan plan --lines and the
// window alike: the one mounting for every line of the survey, each flown
// both ways (FindBestMounting), and the verdict on it line by line.
struct PlanRecommendation
{
    MountingChoice choice;
    PlanVerdict verdict;
    bool usable = false; // the worst line reaches the usable signal both ways
};
// @param survey SurveyOf(plan), with at least one line
PlanRecommendation RecommendPlanMounting(const PlanLines& plan, const PlanSurvey& survey, int sensorType,
                                         double usableSignal, const MountingLattice& lattice = {},
                                         const SearchProgress& progress = {});

// The plan's lines as the mounting sheet lists them: one for each feature
// with a segment, by its name (or "fid N"), the heading of its longest
// segment and every piece of it as the survey met it. The sheet of
// tylo-plan sheet --lines and of the window with a plan open.
std::vector<SheetPlanLine> SheetLinesOf(const PlanLines& plan, const PlanSurvey& survey);

// The recommendation in a sentence for the window's instruction box:
// "Plan of 12 lines: worst line "T3" (fid 3), forward 0.812, reverse 0.790;
// 12 of 12 usable."
std::string PlanRecommendationNote(const PlanLines& plan, const PlanRecommendation& recommendation);
