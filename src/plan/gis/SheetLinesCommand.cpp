// tylo-plan sheet --lines: the crew's mounting sheet of a survey plan in a
// GIS file, read and searched as plan --lines reads and searches it (every
// segment's pieces with the field at each, one mounting for all), each
// feature a line of the sheet, the field at the plan's centre.

#include "core/report/MountingSheet.h"
#include "core/solutions/MountingSearch.h"
#include "gis/PlanLines.h"
#include "gis/PlanSurvey.h"
#include "plan/Commands.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"
#include "plan/PlanProgress.h"
#include "plan/draw/SheetOutput.h"
#include "plan/gis/PlanFile.h"

#include <cstdio>

int RunSheetLinesCommand(int argc, char** argv)
{
    std::vector<std::string> valueOptions = kSheetOptions;
    valueOptions.insert(valueOptions.end(), {"--lines", "--layer", "--crs", "--lon", "--lat"});
    const Options options = ParseOptions(argc, argv, valueOptions, {"--csv"}, {"--heading"});
    const std::optional<std::string> path = options.Text("--lines");
    if (!path)
        Fail("--layer and --crs go with --lines FILE, the plan's lines in a GIS file");
    for (const char* name : {"--lon", "--lat", "--heading"})
        if (!options.All(name).empty())
            Fail(std::string(name) + " does not go with --lines: the file gives the lines");
    if (options.Has("--csv"))
        Fail("--csv does not go with --lines: the file gives the lines");
    SheetPlan sheet;
    sheet.sensorType = SensorOption(options, nullptr);
    sheet.minAngle = MinAngleOption(options);
    const SheetOutput output = SheetOutputOption(options);
    const MountingLattice lattice = LatticeOptions(options);
    sheet.year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    sheet.model = &model;

    // A large plan takes a while: Ctrl-C stops it at once, and a terminal
    // shows how far it has come, as for plan --lines.
    NoteInterrupts();
    Progress progress;
    const PlanLines plan = ReadLines(options, *path, progress);
    PlanSurvey survey;
    std::string why;
    if (!SurveyOf(plan, model, sheet.year, survey, &why))
        Fail(*path + ": " + why);
    if (survey.lines.empty())
        Fail(*path + ": no survey lines: every segment of its lines has no length");
    for (const ModelWarning& w : survey.warnings) {
        std::fprintf(stderr, "tylo-plan: warning: %s\n", w.text.c_str());
        sheet.warnings.push_back(w.text);
    }

    const std::size_t slash = path->find_last_of('/');
    sheet.planName = slash == std::string::npos ? *path : path->substr(slash + 1);
    PlanPoint centre;
    CentreOf(plan, centre);
    sheet.longitude = centre.longitude;
    sheet.latitude = centre.latitude;
    sheet.field = FieldAt(model, sheet.year, centre.longitude, centre.latitude, 0.0);
    sheet.lines = SheetLinesOf(plan, survey);
    sheet.attitude = lattice.attitude;
    if (options.Text("--step"))
        sheet.step = lattice.step;
    sheet.mounting = FindBestMounting(sheet.sensorType, survey.lines, lattice, [&](double share) {
                         CheckInterrupt();
                         progress.Searched(share);
                     }).mounting;
    // From here on the sheet is made and written whole (it takes moments).
    CheckInterrupt();
    progress.Clear();
    return WriteSheet(argv, output, MakeMountingSheet(sheet));
}
