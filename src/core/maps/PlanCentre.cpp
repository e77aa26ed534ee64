#include "core/maps/PlanCentre.h"

#include <cmath>

bool PlanCentre(const std::vector<PlanPoint>& points, PlanPoint& centre)
{
    constexpr double kToRadians = M_PI / 180.0;
    if (points.empty())
        return false;
    double x = 0, y = 0, z = 0;
    for (const PlanPoint& p : points) {
        const double lambda = p.longitude * kToRadians, phi = p.latitude * kToRadians;
        x += std::cos(phi) * std::cos(lambda);
        y += std::cos(phi) * std::sin(lambda);
        z += std::sin(phi);
    }
    // Shorter than this, the sum's direction is the points' rounding.
    if (std::hypot(x, y, z) < 1e-9 * static_cast<double>(points.size()))
        return false;
    centre.longitude = std::atan2(y, x) / kToRadians;
    centre.latitude = std::atan2(z, std::hypot(x, y)) / kToRadians;
    return true;
}
