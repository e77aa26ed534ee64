#include "core/solutions/SignalModel.h"

#include "core/common/Trace.h"

#include <algorithm>
#include <cmath>

// Frame of the survey platform: forward (the survey direction), right, down.
// The field's unit vector is (cos I cos psi, cos I sin psi, sin I), psi the
// bearing of magnetic north clockwise from the survey direction, which for
// the survey bearing theta is D - theta. The sensor axis comes from
// SensorAxis (core/solutions/Sensor.h). Their scalar product is cos B.

namespace {

constexpr double kToRadians = M_PI / 180.0;

// The parts of the scalar product that do not depend on the direction.
struct Mount
{
    double cosI, sinI;
    SensorAxis axis;

    Mount(double inclination, const SensorAxis& sensorAxis) : axis(sensorAxis)
    {
        const double inc = inclination * kToRadians;
        cosI = std::cos(inc);
        sinI = std::sin(inc);
    }

    // |sin 2B| for magnetic north at psi (radians) clockwise from forward.
    double Signal(double psi) const
    {
        // Rounding can carry s a hair beyond +-1, where acos has no value.
        const double s = std::clamp(
            cosI * (std::cos(psi) * axis.forward + std::sin(psi) * axis.right) + sinI * axis.down, -1.0, 1.0);
        const double B = std::acos(s);
        return std::fabs(2 * std::sin(B) * std::cos(B));
    }
};

} // namespace

void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count)
{
    Trace("d_mag=%lf i_mag=%lf dip=%lf rot=%lf\n", declination, inclination, polarAngle, rotation);

    const Mount mount(inclination, AxisAtPolarAngle(polarAngle, rotation));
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
    return SignalOnLine(declination, inclination, AxisAtPolarAngle(polarAngle, rotation), bearing);
}

LineSignal SignalOnLine(double declination, double inclination, const SensorAxis& axis, double bearing)
{
    const Mount mount(inclination, axis);
    const double psi = (declination - bearing) * kToRadians;
    return {mount.Signal(psi), mount.Signal(psi - M_PI)};
}
