// tylo-plan solve: the mounting the solutions table recommends for one line,
// found as the window program's SOLUTION command finds it.

#include "core/common/NumberText.h"
#include "core/solutions/Recommendation.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"
#include "plan/Commands.h"
#include "plan/PlanField.h"
#include "plan/PlanJson.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanWarnings.h"

int RunSolveCommand(int argc, char** argv)
{
    const Options options = ParseOptions(
        argc, argv, {"--lon", "--lat", "--heading", "--sensor", "--year", "--model", "--solutions"},
        {"--json"});
    const double lon = Longitude(options);
    const double lat = Latitude(options);
    const double heading = RequiredAngle(options, "--heading");
    const int sensor = SensorOption(options, nullptr);
    const double year = ModelYearOption(options);

    const MagneticModel model = LoadModel(options);
    const CSolutions solutions = LoadSolutions(options);

    // The site on the ellipsoid, as the SOLUTION command takes it.
    const auto [e, warnings] = EvaluateSite(model, year, lon, lat, 0.0);
    const FieldElements f = ToFieldElements(e);
    const RecommendedMounting m = RecommendMounting(solutions, sensor, f, heading);
    double worst = 0;
    if (m.found)
        worst = SignalOnLine(f.declination, f.inclination, PolarAngle(sensor, m.tilt), m.rotation,
                             heading)
                    .Worst();

    if (options.Has("--json")) {
        auto orNull = [&](const Json& value) { return m.found ? value : Json(nullptr); };
        Json out;
        out["found"] = m.found;
        out["declination"] = f.declination;
        out["inclination"] = f.inclination;
        out["total_field"] = f.totalField;
        out["magnetic_heading"] = m.magneticHeading;
        out["area"] = orNull(JsonText(m.area));
        out["tilt"] = orNull(m.tilt);
        out["rotation"] = orNull(m.rotation);
        out["usable"] = orNull(m.usable);
        out["label"] = JsonText(m.label);
        out["note"] = orNull(JsonText(m.note));
        out["worst_signal"] = orNull(worst);
        out["warnings"] = WarningsJson(warnings);
        PrintJson(out);
    } else {
        std::string text = FormatC("declination       %.2f deg\n"
                                   "inclination       %.2f deg\n"
                                   "total field       %.1f nT\n"
                                   "magnetic heading  %.2f deg\n",
                                   f.declination, f.inclination, f.totalField, m.magneticHeading);
        if (m.found) {
            text += FormatC("area              %s\n"
                            "tilt              %g deg\n"
                            "rotation          %g deg\n"
                            "usable            %s\n"
                            "worst signal      %.3f\n"
                            "note              %s\n",
                            m.area.c_str(), m.tilt, m.rotation, m.usable ? "yes" : "no", worst,
                            m.note.c_str());
        } else {
            text += FormatC("no solution       %s\n", m.label.c_str());
        }
        WriteOutput(text);
    }
    // A mounting the table marks unusable is no answer a script may take.
    return m.found && m.usable ? 0 : kExitNoSolution;
}
