#include "core/survey/PlanCentre.h"

#include <algorithm>
#include <cmath>

namespace {

// A longitude in -180..180, 180 itself as -180.
double Wrapped(double longitude)
{
    const double wrapped = std::remainder(longitude, 360.0);
    return wrapped >= 180.0 ? wrapped - 360.0 : wrapped + 0.0;
}

} // namespace

bool PlanCentre(const std::vector<PlanPoint>& points, PlanPoint& centre)
{
    if (points.empty())
        return false;
    std::vector<double> longitudes;
    longitudes.reserve(points.size());
    double south = 90, north = -90;
    for (const PlanPoint& p : points) {
        longitudes.push_back(Wrapped(p.longitude));
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
    }
    std::sort(longitudes.begin(), longitudes.end());
    // The gap across 180 degrees first: a plan that does not cross it keeps
    // its plain extent, west to east, whenever a gap elsewhere is as wide.
    double gap = longitudes.front() + 360.0 - longitudes.back();
    double west = longitudes.front(), east = longitudes.back();
    for (std::size_t i = 1; i < longitudes.size(); ++i)
        if (longitudes[i] - longitudes[i - 1] > gap) {
            gap = longitudes[i] - longitudes[i - 1];
            west = longitudes[i];
            east = longitudes[i - 1] + 360.0;
        }
    centre.longitude = Wrapped(0.5 * (west + east));
    centre.latitude = 0.5 * (south + north);
    return true;
}
