#pragma once
// Relative signal of a cesium sensor for every survey direction.

#include "core/solutions/Sensor.h"

#include <algorithm>
#include <cmath>
// How far, degrees, the field must stay from the sensor's axis and from the
// plane across it for a usable signal, unless a crew asks for another
// margin: tylo-plan's --min-angle and the window's plans.
constexpr double kDefaultMinAngle = 15.0;

// Fills count values; values[i] belongs to the survey bearing i * step degrees
// clockwise from geographic north and lies in 0..1: |sin 2B|, B the angle
// between the field and the sensor axis, so 1 at 45 degrees and 0 along the
// axis or across it. Writes the trace line "d_mag=... i_mag=... dip=... rot=...".
// @param declination, inclination field at the site, degrees
// @param polarAngle angle between the sensor axis and the survey direction,
//        degrees (PolarAngle() of core/solutions/Sensor.h)
// @param rotation sensor rotation about the survey direction, degrees
// @param step degrees between samples
// @param values receives count values; nothing is written when count < 1
void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count);

// The field's unit vector in the frame of a platform travelling along a
// line: forward, right and down, as SensorAxis. The signal on a line depends
// on nothing else of the line.
struct FieldDirection
{
    double forward = 1;
    double right = 0;
    double down = 0;
};

// The field of the site met on the bearing: (cos I cos psi, cos I sin psi,
// sin I), psi = declination - bearing the bearing of magnetic north
// clockwise from forward.
// @param declination, inclination, bearing degrees
FieldDirection FieldInLineFrame(double declination, double inclination, double bearing);

// The same field met on the line flown back: forward and right turn over.
inline FieldDirection Reversed(const FieldDirection& field)
{
    return {-field.forward, -field.right, field.down};
}

// |sin 2B| from cos B, B the angle between the field and the sensor axis:
// 2 |cos B| sin B. A field and its opposite, an axis and its other end give
// the same value, to the last bit.
inline double SignalOfCosine(double cosB)
{
    // sin B from (1 - c)(1 + c), which keeps its digits where c nears 1 and
    // 1 - c^2 would lose them; rounding can carry |c| a hair beyond 1.
    const double c = std::min(std::fabs(cosB), 1.0);
    return 2 * c * std::sqrt((1 - c) * (1 + c));
}

// The signal of a mounting's axis where the field takes this direction.
double SignalAt(const FieldDirection& field, const SensorAxis& axis);

// The signal on one survey line, flown out along its bearing and back.
struct LineSignal
{
    double forward = 0; // on the bearing
    double reverse = 0; // on the bearing + 180
    double Worst() const { return forward < reverse ? forward : reverse; }
};

// The same values ComputeSignal gives at `bearing` and `bearing + 180`, for
// one line, without the trace line.
// @param declination, inclination field at the site, degrees
// @param polarAngle, rotation the sensor's mounting, degrees
// @param bearing true heading of the line, degrees clockwise from north
LineSignal SignalOnLine(double declination, double inclination, double polarAngle, double rotation,
                        double bearing);
// As above, for the sensor axis of a mounting (SensorAxisOf):
// SignalAt the line's FieldInLineFrame and its Reversed.
LineSignal SignalOnLine(double declination, double inclination, const SensorAxis& axis, double bearing);

// The signal at which the field stays minAngle degrees clear of the sensor
// axis and of the plane across it: sin(2 minAngle).
// @param minAngle degrees
double UsableSignal(double minAngle);

// How far the field may turn, degrees, before a line of signal s comes within
// minAngle of the axis or of the plane across it: asin(s)/2 - minAngle,
// negative when it already lies within.
double SignalMargin(double signal, double minAngle);
