// tylo-plan sheet: the crew's mounting sheet, one page of PDF with the
// whole answer of plan for the same inputs (the same search, the same
// numbers) and what a crew needs beside it in the field: the date and the
// model, the pictures of setting the angles, the diagram, the rose, the
// lines worst first, the warnings and the check before the first line.

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/report/MountingSheet.h"
#include "core/solutions/MountingSearch.h"
#include "plan/Commands.h"
#include "plan/PlanCsvLines.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"
#include "plan/PlanWarnings.h"
#include "plan/draw/SheetOutput.h"

#include <algorithm>
#include <cstdio>

namespace {

// The lines at the site, each its own heading, with the field there.
SheetPlan SiteSheetPlan(const Options& options, const MagneticModel& model, double year)
{
    SheetPlan plan;
    plan.longitude = Longitude(options);
    plan.latitude = Latitude(options);
    const std::vector<double> headings = options.Numbers("--heading");
    if (headings.empty())
        Fail("missing --heading");
    for (double heading : headings)
        RequireWithin("--heading", heading, kAngleLimit);
    const SiteField site = EvaluateSite(model, year, plan.longitude, plan.latitude, 0.0);
    plan.field = site.field;
    for (const ModelWarning& w : site.warnings)
        plan.warnings.push_back(w.text);
    for (double h : headings)
        plan.lines.push_back({"", h, {{site.field.declination, site.field.inclination, h}}});
    return plan;
}

// The lines of a CSV on standard input, as plan --csv reads them; the field
// at the plan's centre, as plan --csv takes it.
SheetPlan CsvSheetPlan(const MagneticModel& model, double year)
{
    CsvTable table(stdin, kCsvPlanColumns, kCsvPlanOptionalColumns);
    FieldEvaluator field(model);
    const CsvPlan csv = ReadCsvPlan(table, field, model, year);
    SheetPlan plan;
    plan.planName = "of the CSV input";
    PlanPoint centre;
    PlanCentre(csv.ends, centre); // the table holds a row
    plan.longitude = centre.longitude;
    plan.latitude = centre.latitude;
    plan.field = FieldAt(field, year, centre.longitude, centre.latitude, 0.0);
    long rowsWarned = 0;
    for (const CsvPlanRow& row : csv.rows) {
        SheetPlanLine line{row.name, row.heading, {}};
        line.pieces.assign(csv.lines.begin() + static_cast<std::ptrdiff_t>(row.from),
                           csv.lines.begin() + static_cast<std::ptrdiff_t>(row.to));
        plan.lines.push_back(std::move(line));
        rowsWarned += row.warnings.empty() ? 0 : 1;
        for (const ModelWarning& w : row.warnings)
            if (std::find(plan.warnings.begin(), plan.warnings.end(), w.text) == plan.warnings.end())
                plan.warnings.push_back(w.text);
    }
    for (const std::string& w : plan.warnings)
        std::fprintf(stderr, "tylo-plan: warning: %s\n", w.c_str());
    return plan;
}

} // namespace

int RunSheetCommand(int argc, char** argv)
{
    std::vector<std::string> valueOptions = kSheetOptions;
    valueOptions.insert(valueOptions.end(), {"--lon", "--lat"});
    const Options options = ParseOptions(argc, argv, valueOptions, {"--csv"}, {"--heading"});
    const int sensor = SensorOption(options, nullptr);
    const double minAngle = MinAngleOption(options);
    const SheetOutput output = SheetOutputOption(options);
    if (options.Has("--csv"))
        for (const char* name : {"--lon", "--lat", "--heading"})
            if (options.Text(name))
                Fail(std::string(name) + " does not go with --csv: the CSV gives the lines");

    const MountingLattice lattice = LatticeOptions(options);
    const double year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    SheetPlan plan = options.Has("--csv") ? CsvSheetPlan(model, year) : SiteSheetPlan(options, model, year);
    plan.year = year;
    plan.model = &model;
    plan.sensorType = sensor;
    plan.minAngle = minAngle;
    std::vector<SurveyLine> lines;
    for (const SheetPlanLine& line : plan.lines)
        lines.insert(lines.end(), line.pieces.begin(), line.pieces.end());
    // The mounting plan gives for the same lines, steps and attitudes.
    plan.mounting = FindBestMounting(sensor, lines, lattice).mounting;
    plan.attitude = lattice.attitude;
    if (options.Text("--step"))
        plan.step = lattice.step;
    return WriteSheet(argv, output, MakeMountingSheet(plan));
}
