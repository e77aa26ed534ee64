#pragma once
// The survey lines of a plan given as CSV (start_lon, start_lat, end_lon,
// end_lat), as every command that takes them (plan --csv, sheet --csv)
// reads them: each row at its
// geodesic midpoint with its true heading there, a line longer than 10 km as
// its pieces (SurveyPieces, core/survey/Geodesy.h), the field at each piece
// for the year, the model's warnings by row.

#include "core/field/FieldEvaluator.h"
#include "core/field/ModelWarnings.h"
#include "core/survey/PlanCentre.h"
#include "core/solutions/MountingSearch.h"
#include "plan/PlanCsv.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct CsvPlanRow
{
    std::string text;                  // as written
    std::string name;                  // its "name" column; "" without one
    long line = 0;                     // the CSV line it begins on
    double heading = 0;                // true, at the midpoint, degrees
    std::size_t from = 0, to = 0;      // its pieces in CsvPlan::lines
    std::vector<ModelWarning> warnings; // each kind once
    double uncertainty = -1;           // field_uncertainty, the largest over its pieces; < 0: none for the model
};

struct CsvPlan
{
    std::vector<CsvPlanRow> rows;
    std::vector<SurveyLine> lines;   // every piece of every row, in order
    std::vector<PlanPoint> ends;     // both ends of every row: the plan's points (PlanCentre)
};

// Reads every row of table; a row that gives no line (its ends the same
// point or antipodes, a pole) fails naming its line; a table of no rows
// fails. The field comes through FieldAt (plan/PlanField.h). beforeRow, when
// set, is told before each row how many rows are read (to show progress, or
// to stop by throwing).
CsvPlan ReadCsvPlan(CsvTable& table, FieldEvaluator& field, const MagneticModel& model, double year,
                    const std::function<void(long rowsRead)>& beforeRow = {});

// The CSV columns ReadCsvPlan needs, and the ones it reads when present.
inline const std::vector<std::string> kCsvPlanColumns = {"start_lon", "start_lat", "end_lon", "end_lat"};
inline const std::vector<std::string> kCsvPlanOptionalColumns = {"name"};
