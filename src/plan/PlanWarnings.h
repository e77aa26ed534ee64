#pragma once
// The model's warnings (core/field/ModelWarnings.h) as every tylo-plan command
// gives them: one line each on standard error, a "warnings" list in JSON
// output, a "warning" column in CSV output.

#include "core/field/ModelWarnings.h"
#include "plan/PlanJson.h"

#include <cstddef>
#include <string>
#include <vector>

// The warnings of EvaluateSite (plan/PlanField.h), for a command that has
// the field there already.
// @param horizontalNt the horizontal intensity at the site, nT
std::vector<ModelWarning> ReportWarnings(const MagneticModel& model, double year, double heightKm,
                                         double horizontalNt);

// For a picture of the whole Earth at one date (map): only the date can be
// out of the model's reach; the polar zones are drawn, not warned about.
std::vector<ModelWarning> ReportDateWarnings(const MagneticModel& model, double year);

// The "warnings" list of a JSON output: the texts, [] when there are none.
Json WarningsJson(const std::vector<ModelWarning>& warnings);

// The "warning" cell of a CSV row: the texts joined by "; ", empty when
// there are none; quoted as a field of a CSV whose fields the separator
// separates.
std::string WarningCell(const std::vector<ModelWarning>& warnings, char separator = ',');

// After a batch: one line on standard error when any of its rows carries a
// warning, so that the warning column is not missed.
void ReportRowWarnings(long rowsWarned, long rows);

// The degree of the standard model; a model of a higher degree (a
// high-resolution one, or any file up to the reader's degree 1000) costs the
// square of its degree per evaluation.
constexpr int kStandardModelDegree = 12;

// For a picture that evaluates the model evaluations times: when the model's
// degree is above kStandardModelDegree, one line on standard error saying
// about how long the picture will take, from a few evaluations timed here:
// "tylo-plan: note: WMMHR-2025 has degree 133: the picture takes about 12
// seconds".
void ReportDrawingTime(const MagneticModel& model, double year, std::size_t evaluations);
