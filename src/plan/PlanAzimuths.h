#pragma once
// Which way to lay the lines, as tylo-plan asks it: the sweep of every line
// azimuth at a site (azimuths, its CSV and JSON here and its rose in
// tylo-plan-draw), and the line a plan that no mounting serves adds to say
// which way its lines would be served.

#include "core/solutions/AzimuthSweep.h"
#include "plan/PlanField.h"
#include "plan/PlanOptions.h"

#include <string>
#include <vector>

// The options that say what azimuths sweeps, whatever it writes.
inline const std::vector<std::string> kSweepValueOptions = {"--lon",  "--lat",   "--sensor",
                                                            "--min-angle", "--year", "--model"};

// A sweep at one site and what it was asked.
struct SiteSweep
{
    double longitude = 0, latitude = 0; // degrees, east and north positive
    double year = 0;                    // decimal year
    SiteField site;                     // the field there and the model's warnings
    AzimuthSweepRules rules;
    std::vector<AzimuthRow> rows;
};

// Reads the sweep's options (kSweepValueOptions and the flag --ties), takes
// the field at the site on the ellipsoid, as plan does (its warnings go to
// standard error), and sweeps.
SiteSweep SweepAtSite(const Options& options);

// The sweep's answer on standard error, one line: the usable line azimuths,
// or that there are none. Returns the exit code: 0 when some azimuth is
// usable, kExitNoSolution when none is.
int ReportSweep(const SiteSweep& sweep);

// Where a plan's question is asked: at its one site, or at the centre of
// lines spread over a region (core/survey/PlanCentre.h).
enum class SweepPlace
{
    Site,
    PlanCentre,
};

// For a plan that no mounting serves: one line on standard error naming the
// azimuths, turned to which together the plan's headings have a usable
// mounting in the field at the place (PlanPattern, SweepAzimuths), or
// saying that they have none there for this sensor however they are turned.
// @param longitude, latitude the place, degrees; @param year decimal year
// @param headings the plan's true headings, degrees, the first as given
void ReportUsableAzimuths(const MagneticModel& model, double year, double longitude, double latitude,
                          SweepPlace place, int sensorType, double minAngle, const std::vector<double>& headings);
