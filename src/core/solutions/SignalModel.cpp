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
} // namespace

void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count)
{
    Trace("d_mag=%lf i_mag=%lf dip=%lf rot=%lf\n", declination, inclination, polarAngle, rotation);

    const SensorAxis axis = AxisAtPolarAngle(polarAngle, rotation);
    // A declination and its twin 360 degrees on give the same values.
    const double d0 = declination < 0 ? declination + 360.0 : declination;
    for (int i = 0; i < count; ++i)
        values[i] = SignalAt(FieldInLineFrame(d0, inclination, i * step), axis);
}

FieldDirection FieldInLineFrame(double declination, double inclination, double bearing)
{
    const double inc = inclination * kToRadians, psi = (declination - bearing) * kToRadians;
    return {std::cos(inc) * std::cos(psi), std::cos(inc) * std::sin(psi), std::sin(inc)};
}

double SignalAt(const FieldDirection& field, const SensorAxis& axis)
{
    return SignalOfCosine(field.forward * axis.forward + field.right * axis.right + field.down * axis.down);
}

LineSignal SignalOnLine(double declination, double inclination, double polarAngle, double rotation,
                        double bearing)
{
    return SignalOnLine(declination, inclination, AxisAtPolarAngle(polarAngle, rotation), bearing);
}

LineSignal SignalOnLine(double declination, double inclination, const SensorAxis& axis, double bearing)
{
    const FieldDirection field = FieldInLineFrame(declination, inclination, bearing);
    return {SignalAt(field, axis), SignalAt(Reversed(field), axis)};
}

double UsableSignal(double minAngle)
{
    return std::sin(2.0 * minAngle * kToRadians);
}

double SignalMargin(double signal, double minAngle)
{
    return std::asin(std::clamp(signal, 0.0, 1.0)) / kToRadians / 2.0 - minAngle;
}
