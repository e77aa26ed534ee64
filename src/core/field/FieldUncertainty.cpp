#include "core/field/FieldUncertainty.h"

#include <algorithm>
#include <cmath>

namespace {

bool StatedFor(const std::string& modelName)
{
    return modelName == "WMM-2025" || modelName == "WMMHR-2025";
}

} // namespace

std::optional<FieldUncertaintyOf> FieldUncertainty(const std::string& modelName, double inclination,
                                                   double horizontalNt)
{
    if (!StatedFor(modelName))
        return std::nullopt;
    const bool standard = modelName == "WMM-2025";
    // Near the magnetic poles H goes to 0 and the declination's error without
    // bound, while the nearly vertical field hardly turns with it: the angle
    // is D's error times cos I (about H / F), finite, unless H is exactly 0.
    const double ratio = kDeclinationUncertaintyNt / std::max(horizontalNt, 1.0);
    const double dD = std::sqrt(kDeclinationUncertainty * kDeclinationUncertainty + ratio * ratio);
    const double across = std::min(dD * std::cos(inclination * M_PI / 180.0), 180.0);
    FieldUncertaintyOf u;
    u.angle = std::sqrt(kInclinationUncertainty * kInclinationUncertainty + across * across);
    u.overstated = !standard;
    return u;
}

std::optional<double> TotalFieldUncertainty(const std::string& modelName)
{
    if (!StatedFor(modelName))
        return std::nullopt;
    return kTotalFieldUncertaintyNt;
}
