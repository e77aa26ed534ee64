#include "core/field/FieldUncertainty.h"

#include <cmath>

std::optional<FieldUncertaintyOf> FieldUncertainty(const std::string& modelName, double inclination,
                                                   double horizontalNt)
{
    const bool standard = modelName == "WMM-2025";
    if (!standard && modelName != "WMMHR-2025")
        return std::nullopt;
    const double ratio = kDeclinationUncertaintyNt / horizontalNt;
    const double dD = std::sqrt(kDeclinationUncertainty * kDeclinationUncertainty + ratio * ratio);
    const double across = dD * std::cos(inclination * M_PI / 180.0);
    FieldUncertaintyOf u;
    u.angle = std::sqrt(kInclinationUncertainty * kInclinationUncertainty + across * across);
    u.overstated = !standard;
    return u;
}
