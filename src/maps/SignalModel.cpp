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

namespace {

constexpr double kToRadians = M_PI / 180.0;

// The parts of the scalar product that do not depend on the direction.
struct Mount
{
    double cosI, sinI, cosP, a, b;

    Mount(double inclination, double polarAngle, double rotation)
    {
        const double p = polarAngle * kToRadians;
        const double r = rotation * kToRadians;
        const double inc = inclination * kToRadians;
        cosI = std::cos(inc);
        sinI = std::sin(inc);
        cosP = std::cos(p);
        a = std::sin(r) * std::sin(p);
        b = std::cos(r) * std::sin(p);
    }

    // |sin 2B| for magnetic north at psi (radians) clockwise from forward.
    double Signal(double psi) const
    {
        // Rounding can carry s a hair beyond +-1, where acos has no value.
        const double s =
            std::clamp(std::cos(psi) * cosI * cosP + std::sin(psi) * cosI * a + sinI * b, -1.0, 1.0);
        const double B = std::acos(s);
        return std::fabs(2 * std::sin(B) * std::cos(B));
    }
};

} // namespace

void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count)
{
    Trace("d_mag=%lf i_mag=%lf dip=%lf rot=%lf\n", declination, inclination, polarAngle, rotation);

    const Mount mount(inclination, polarAngle, rotation);
    if (count < 1)
        return;

    const double d0 = (declination < 0 ? declination + 360.0 : declination) * kToRadians;
    const double stepRadians = step * kToRadians;
    for (int i = 0; i < count; ++i)
        values[i] = mount.Signal(d0 - i * stepRadians);
}

LineSignal SignalOnLine(double declination, double inclination, double polarAngle, double rotation,
                        double bearing)
{
    const Mount mount(inclination, polarAngle, rotation);
    const double psi = (declination - bearing) * kToRadians;
    return {mount.Signal(psi), mount.Signal(psi - M_PI)};
}
