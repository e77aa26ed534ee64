// tylo-plan solve: the mounting the solutions table recommends for one line,
// found as the window program's SOLUTION command finds it.

#include "common/NumberText.h"
#include "maps/SignalModel.h"
#include "plan/Commands.h"
#include "plan/PlanJson.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanWarnings.h"
#include "solutions/Sensor.h"
#include "solutions/Solutions.h"

int RunSolveCommand(int argc, char** argv)
{
    const Options options = ParseOptions(
        argc, argv, {"--lon", "--lat", "--heading", "--sensor", "--year", "--model", "--solutions"},
        {"--json"});
    const double lon = options.Required("--lon");
    const double lat = Latitude(options);
    const double heading = options.Required("--heading");
    const int sensor = SensorOption(options, nullptr);
    auto year = options.Number("--year");

    const MagneticModel model = LoadModel(options);
    const std::string solutionsPath =
        options.Text("--solutions").value_or(ProgramFolder() + "/solutions.ini");
    CSolutions solutions;
    std::string error, why;
    if (solutions.Load(solutionsPath, error, &why) != 0)
        throw DataError{(error.empty() ? "cannot read " + solutionsPath : error) + ": " + why};
    if (!year)
        year = DefaultModelYear();

    // As the SOLUTION command: the site on the ellipsoid, the magnetic
    // heading unfolded (the lookup folds it).
    const GeomagneticElements e = FieldAt(model, *year, lon, lat, 0.0);
    const FieldElements f = ToFieldElements(e);
    const std::vector<ModelWarning> warnings = ReportWarnings(model, *year, 0.0, e.H);
    const double magneticHeading = heading - f.declination;
    std::string label, note, area;
    double tilt = 0, rotation = 0;
    int usable = 0;
    const bool found = solutions.FindSolution(SensorName(sensor), magneticHeading, f.inclination,
                                              label, note, tilt, rotation, usable);
    solutions.FindArea(magneticHeading, f.inclination, area);
    double worst = 0;
    if (found)
        worst = SignalOnLine(f.declination, f.inclination, PolarAngle(sensor, tilt), rotation, heading)
                    .Worst();

    if (options.Has("--json")) {
        auto orNull = [&](const Json& value) { return found ? value : Json(nullptr); };
        Json out;
        out["found"] = found;
        out["declination"] = f.declination;
        out["inclination"] = f.inclination;
        out["total_field"] = f.totalField;
        out["magnetic_heading"] = magneticHeading;
        out["area"] = orNull(JsonText(area));
        out["tilt"] = orNull(tilt);
        out["rotation"] = orNull(rotation);
        out["usable"] = orNull(usable);
        out["label"] = JsonText(label);
        out["note"] = orNull(JsonText(note));
        out["worst_signal"] = orNull(worst);
        out["warnings"] = WarningsJson(warnings);
        PrintJson(out);
    } else {
        std::string text = FormatC("declination       %.2f deg\n"
                                   "inclination       %.2f deg\n"
                                   "total field       %.1f nT\n"
                                   "magnetic heading  %.2f deg\n",
                                   f.declination, f.inclination, f.totalField, magneticHeading);
        if (found) {
            text += FormatC("area              %s\n"
                            "tilt              %g deg\n"
                            "rotation          %g deg\n"
                            "usable            %s\n"
                            "worst signal      %.3f\n"
                            "note              %s\n",
                            area.c_str(), tilt, rotation, usable ? "yes" : "no", worst, note.c_str());
        } else {
            text += FormatC("no solution       %s\n", label.c_str());
        }
        WriteOutput(text);
    }
    return found ? 0 : kExitNoSolution;
}
