#pragma once
// What plan says of its mounting beyond the signals, whichever form the
// lines come in (headings, CSV, a GIS file): the platform's attitudes, what
// a mount's steps cost, and how the margin compares with the model's
// uncertainty.

#include "core/field/FieldUncertainty.h"
#include "core/solutions/MountingSearch.h"
#include "plan/PlanJson.h"

#include <optional>
#include <string>
#include <vector>

// The best mounting for the lines on the free lattice over the same
// attitudes as `lattice`, to say what its steps cost.
MountingChoice FreeMounting(int sensorType, const std::vector<SurveyLine>& lines, const MountingLattice& lattice,
                            const SearchProgress& progress = {});

// What the steps cost: "worst signal 0.824 against 0.839 free at tilt 46.4,
// rotation 26.7".
std::string StepCostText(const MountingChoice& stepped, const MountingChoice& free);

// The text's line of attitudes: "pitch -12..-4, roll -5..5, yaw -10..10 deg".
std::string AttitudeRangesText(const AttitudeBox& box);

// The JSON's "attitude": {"pitch": [min, max], "roll": [...], "yaw": [...]}.
Json AttitudeJson(const AttitudeBox& box);

// The warning when a usable mounting's margin, degrees, is smaller than the
// model's uncertainty at `where` ("the site"); empty when it is not, or
// when the margin is below 0 (the lines are not usable, as plan says).
std::string UncertaintyWarning(double margin, double uncertainty, const char* where = "the site");

// Whether the sweep of azimuths (plan/PlanAzimuths.h), which judges level
// flight on the free lattice, speaks for a plan on this lattice; where it
// does not, NoteLevelSweep says so in its place.
bool SweepSpeaksFor(const MountingLattice& lattice);
void NoteLevelSweep();

// The note on figures that overstate the model's error (WMMHR-2025).
constexpr const char* kOverstatedNote = "the WMM2025 figures, which overstate this model's error";

// The text output's lines after the mounting's signals: the attitudes
// (when not level), what the steps cost (when stepped), the model's
// uncertainty (when it has one), each ending in a newline.
// @param where how the uncertainty's place is named: "" at a site, " at the
//   centre" for a plan's
std::string RobustnessLines(const MountingLattice& lattice, bool stepped, const MountingChoice& chosen,
                            const MountingChoice& free, const std::optional<FieldUncertaintyOf>& uncertainty,
                            const char* where);
