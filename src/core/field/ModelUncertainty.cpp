#include "core/field/ModelUncertainty.h"

#include <algorithm>
#include <cmath>

ModelUncertainty UncertaintyOf(const MagneticModel& model)
{
    ModelUncertainty u;
    if (model.modelName == "WMM-2025" || model.modelName == "WMMHR-2025" || model.modelName == "WMMHR2025") {
        u.known = true;
        u.totalFieldNt = 138;
        u.inclinationDeg = 0.20;
        u.declinationDeg = 0.26;
        u.declinationNtDeg = 5417;
    }
    return u;
}

double DirectionUncertainty(const ModelUncertainty& u, double horizontalNt, double inclination)
{
    if (!u.known)
        return 0;
    // Near the poles H goes to 0 and D's uncertainty without bound, while
    // the field's direction, nearly vertical, hardly depends on D: the angle
    // the declination's error turns the field through is D's times cos I,
    // which is H / F, and stays finite.
    const double h = std::max(horizontalNt, 1.0);
    const double d = std::hypot(u.declinationDeg, u.declinationNtDeg / h);
    const double across = std::min(d * std::cos(inclination * M_PI / 180.0), 180.0);
    return std::hypot(u.inclinationDeg, across);
}
