#include "maps/SignalModel.h"

#include "common/Trace.h"

#include <algorithm>
#include <cmath>

// Frame of the survey platform: forward (the survey direction), right, down.
// The field's unit vector is (cos I cos psi, cos I sin psi, sin I), psi the
// bearing of magnetic north clockwise from the survey direction, which for
// the survey bearing theta is D - theta. The sensor axis, at polar angle p
// from forward and turned by r about it, is (cos p, sin p sin r, sin p cos r).
// Their scalar product is cos B.

void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count)
{
    Trace("d_mag=%lf i_mag=%lf dip=%lf rot=%lf\n", declination, inclination, polarAngle, rotation);

    const double toRadians = M_PI / 180.0;
    const double p = polarAngle * toRadians;
    const double r = rotation * toRadians;
    const double inc = inclination * toRadians;
    const double cosI = std::cos(inc);
    const double sinI = std::sin(inc);
    const double cosP = std::cos(p);
    const double a = std::sin(r) * std::sin(p);
    const double b = std::cos(r) * std::sin(p);
    if (count < 1)
        return;

    const double d0 = (declination < 0 ? declination + 360.0 : declination) * toRadians;
    const double stepRadians = step * toRadians;
    for (int i = 0; i < count; ++i) {
        const double psi = d0 - i * stepRadians;
        // Rounding can carry s a hair beyond +-1, where acos has no value.
        const double s = std::clamp(std::cos(psi) * cosI * cosP + std::sin(psi) * cosI * a + sinI * b, -1.0, 1.0);
        const double B = std::acos(s);
        values[i] = std::fabs(2 * std::sin(B) * std::cos(B));
    }
}
