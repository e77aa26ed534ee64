// tylo-plan azimuths: which way to lay the lines at a site. For every line
// azimuth 0..179 (each line flown both ways, with --ties a tie-line across
// it too) the best mounting and its worst signal, as CSV or JSON; its rose
// (--out) is drawn by tylo-plan-draw.

#include "core/common/NumberText.h"
#include "core/solutions/Sensor.h"
#include "plan/Commands.h"
#include "plan/PlanAzimuths.h"
#include "plan/PlanJson.h"
#include "plan/PlanOutput.h"
#include "plan/PlanWarnings.h"

int RunAzimuthsCommand(int argc, char** argv)
{
    std::vector<std::string> valueOptions = kSweepValueOptions;
    valueOptions.push_back("--size");
    const Options options = ParseOptions(argc, argv, valueOptions, {"--ties", "--json"});
    if (options.Text("--size"))
        Fail("--size is the size of the rose: give it with --out FILE.png");
    const SiteSweep sweep = SweepAtSite(options);

    if (options.Has("--json")) {
        const GeomagneticElements& e = sweep.site.field;
        Json out;
        out["declination"] = e.declination;
        out["inclination"] = e.inclination;
        out["total_field"] = e.F;
        out["sensor"] = SensorName(sweep.rules.sensorType);
        out["ties"] = options.Has("--ties");
        out["min_angle"] = sweep.rules.minAngle;
        Json rows = Json::array();
        for (const AzimuthRow& row : sweep.rows) {
            Json item;
            item["azimuth"] = row.azimuth;
            item["tilt"] = row.mounting.tilt;
            item["rotation"] = row.mounting.rotation;
            item["worst_signal"] = row.worstSignal;
            item["usable"] = row.usable ? 1 : 0;
            item["margin"] = row.margin;
            rows.push_back(item);
        }
        out["azimuths"] = rows;
        Json ranges = Json::array();
        for (const AzimuthRange& r : UsableRanges(sweep.rows))
            ranges.push_back({{"from", r.first}, {"to", r.last}});
        out["usable_ranges"] = ranges;
        out["warnings"] = WarningsJson(sweep.site.warnings);
        PrintJson(out);
        return UsableRanges(sweep.rows).empty() ? kExitNoSolution : 0;
    }

    OutputBuffer out;
    out.Text() = "azimuth,tilt,rotation,worst_signal,usable,margin\n";
    for (const AzimuthRow& row : sweep.rows) {
        out.Text() += FormatC("%d,%g,%g,%.10g,%d,%.10g\n", row.azimuth, row.mounting.tilt, row.mounting.rotation,
                              row.worstSignal, row.usable ? 1 : 0, row.margin);
        out.Pass();
    }
    out.Flush();
    return ReportSweep(sweep);
}
