// tylo-plan signal: the sensor's signal for every survey bearing, as the
// active-zone diagram plots it.

#include "core/common/NumberText.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"
#include "plan/Commands.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanWarnings.h"

int RunSignalCommand(int argc, char** argv)
{
    const Options options = ParseOptions(
        argc, argv, {"--lon", "--lat", "--tilt", "--rotation", "--sensor", "--year", "--model"}, {});
    const double lon = Longitude(options);
    const double lat = Latitude(options);
    const double tilt = RequiredAngle(options, "--tilt");
    const double rotation = RequiredAngle(options, "--rotation");
    const int sensor = SensorOption(options, SensorName(kGenericSensor));
    const double year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    const SiteField site = EvaluateSite(model, year, lon, lat, 0.0);
    const FieldElements f = ToFieldElements(site.field);
    // The site's warning on every row, as every CSV output carries it.
    const std::string warning = WarningCell(site.warnings);

    double values[360];
    ComputeSignal(f.declination, f.inclination, PolarAngle(sensor, tilt), rotation, 1.0, values, 360);
    std::string out = "bearing,signal,warning\n";
    for (int i = 0; i < 360; ++i)
        out += FormatC("%d,%.10g,", i, values[i]) + warning + "\n";
    WriteOutput(out);
    return 0;
}
