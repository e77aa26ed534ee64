#include "plan/PlanAzimuths.h"

#include "core/common/NumberText.h"
#include "core/solutions/Sensor.h"
#include "plan/PlanOutput.h"

#include <cmath>
#include <cstdio>

SiteSweep SweepAtSite(const Options& options)
{
    SiteSweep sweep;
    sweep.longitude = Longitude(options);
    sweep.latitude = Latitude(options);
    sweep.rules.sensorType = SensorOption(options, nullptr);
    sweep.rules.minAngle = MinAngleOption(options);
    if (options.Has("--ties"))
        sweep.rules.pattern = kTieLinePattern;
    sweep.year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    sweep.site = EvaluateSite(model, sweep.year, sweep.longitude, sweep.latitude, 0.0);
    sweep.rows = SweepAzimuths(sweep.site.field.declination, sweep.site.field.inclination, sweep.rules);
    return sweep;
}

int ReportSweep(const SiteSweep& sweep)
{
    const std::vector<AzimuthRange> ranges = UsableRanges(sweep.rows);
    if (ranges.empty()) {
        std::fprintf(stderr, "tylo-plan: no line azimuth has a usable mounting for the %s sensor at this site%s\n",
                     SensorName(sweep.rules.sensorType), sweep.rules.pattern.size() > 1 ? " with tie-lines" : "");
        return kExitNoSolution;
    }
    std::fprintf(stderr, "tylo-plan: usable line azimuths: %s\n", RangesText(ranges, " deg").c_str());
    return 0;
}

void ReportUsableAzimuths(const MagneticModel& model, double year, double longitude, double latitude,
                          SweepPlace place, int sensorType, double minAngle, const std::vector<double>& headings)
{
    const GeomagneticElements field = FieldAt(model, year, longitude, latitude, 0.0);
    AzimuthSweepRules rules;
    rules.sensorType = sensorType;
    rules.minAngle = minAngle;
    rules.pattern = PlanPattern(headings);
    const std::vector<AzimuthRange> ranges =
        UsableRanges(SweepAzimuths(field.declination, field.inclination, rules));
    const std::string where =
        place == SweepPlace::Site
            ? "at this site"
            : FormatC("at the plan's centre (%.2f %c, %.2f %c)", std::fabs(latitude), latitude < 0 ? 'S' : 'N',
                      std::fabs(longitude), longitude < 0 ? 'W' : 'E');
    const bool oneDirection = rules.pattern.size() == 1;
    const bool any = ranges.size() == 1 && ranges.front().first == 0 && ranges.front().last == kSweptAzimuths - 1;
    std::string text;
    if (ranges.empty() && oneDirection)
        text = FormatC("no line azimuth has a usable mounting for the %s sensor ", SensorName(sensorType)) + where;
    else if (ranges.empty())
        text = FormatC("these headings have no usable mounting for the %s sensor ", SensorName(sensorType)) + where +
               ", however they are turned";
    else if (oneDirection)
        text = "lines at " + RangesText(ranges, " deg") + " would have a usable mounting " + where;
    else if (any)
        text = "these headings would have a usable mounting " + where + " whichever way they are turned together";
    else
        text = "these headings would have a usable mounting " + where + " turned together, the first (now " +
               HeadingText("%.4g", headings.front()) + " deg) to " + RangesText(ranges, " deg");
    std::fprintf(stderr, "tylo-plan: %s\n", text.c_str());
}
