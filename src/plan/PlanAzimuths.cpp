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
    const std::string lines = PatternText(sweep.rules.pattern);
    if (ranges.empty()) {
        std::fprintf(stderr, "tylo-plan: no line azimuth has a usable mounting for %s at this site for the %s sensor\n",
                     lines.c_str(), SensorName(sweep.rules.sensorType));
        return kExitNoSolution;
    }
    std::fprintf(stderr, "tylo-plan: usable line azimuths for %s: %s, each line both ways\n", lines.c_str(),
                 RangesText(ranges, " deg").c_str());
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
    if (ranges.empty())
        text = oneDirection ? FormatC("no line azimuth has a usable mounting for the %s sensor ", SensorName(sensorType)) +
                                  where
                            : FormatC("these line directions have no usable mounting for the %s sensor ",
                                      SensorName(sensorType)) +
                                  where + ", however they are turned";
    else if (oneDirection)
        text = "lines at " + RangesText(ranges, " deg") + " have a usable mounting " + where + ", each line both ways";
    else if (any)
        text = "these line directions have a usable mounting " + where + " however they are turned together";
    else
        text = "these line directions have a usable mounting " + where + " when turned together so that the first heading (now " +
               HeadingText("%.4g", headings.front()) + " deg) lies at " + RangesText(ranges, " deg") +
               ", each line both ways";
    std::fprintf(stderr, "tylo-plan: %s\n", text.c_str());
}
