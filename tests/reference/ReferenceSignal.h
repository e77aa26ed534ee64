#pragma once
// The signal of a cesium sensor on a survey line, worked out here on its own
// to check the program's signal model, mounting search and table against:
// the sensor axis and the field as vectors in north-east-down, each built
// from its angles, and |sin 2B| from their scalar product cos B.
//
// The mounting: the axis hangs straight down at tilt 0 and rotation 0; the
// tilt leans its lower end forward, along the direction of travel; the
// rotation then swings it about the direction of travel towards the right
// (starboard). A one-axis sensor does not tilt.

#include <algorithm>
#include <cmath>
#include <vector>

namespace reference {

constexpr double kDegree = M_PI / 180;

struct Vector
{
    double north, east, down;
};

inline double Dot(const Vector& a, const Vector& b)
{
    return a.north * b.north + a.east * b.east + a.down * b.down;
}

// The field's unit vector.
inline Vector FieldDirection(double declination, double inclination)
{
    const double d = declination * kDegree, i = inclination * kDegree;
    return {std::cos(i) * std::cos(d), std::cos(i) * std::sin(d), std::sin(i)};
}

// A vector's components along a platform's forward direction (of travel),
// its right and down.
struct PlatformVector
{
    double forward, right, down;
};

// The sensor axis of a mounting on the platform.
inline PlatformVector MountingAxis(double tilt, double rotation, bool oneAxis)
{
    const double t = oneAxis ? 0 : tilt * kDegree, r = rotation * kDegree;
    return {std::sin(t), std::cos(t) * std::sin(r), std::cos(t) * std::cos(r)};
}

// The directions of a platform travelling along `heading` (degrees clockwise
// from true north) in north-east-down.
inline void PlatformFrame(double heading, Vector& forward, Vector& right, Vector& down)
{
    const double h = heading * kDegree;
    forward = {std::cos(h), std::sin(h), 0};
    right = {-std::sin(h), std::cos(h), 0};
    down = {0, 0, 1};
}

// The sensor axis on a platform travelling along heading, in north-east-down.
inline Vector SensorAxis(double heading, double tilt, double rotation, bool oneAxis)
{
    Vector forward, right, down;
    PlatformFrame(heading, forward, right, down);
    const PlatformVector a = MountingAxis(tilt, rotation, oneAxis);
    return {a.forward * forward.north + a.right * right.north + a.down * down.north,
            a.forward * forward.east + a.right * right.east + a.down * down.east,
            a.forward * forward.down + a.right * right.down + a.down * down.down};
}

// The field's unit vector as a platform travelling along heading meets it.
inline PlatformVector FieldOnPlatform(double declination, double inclination, double heading)
{
    Vector forward, right, down;
    PlatformFrame(heading, forward, right, down);
    const Vector field = FieldDirection(declination, inclination);
    return {Dot(field, forward), Dot(field, right), Dot(field, down)};
}

// |sin 2B| from cos B.
inline double SignalOfCosine(double cosB)
{
    const double c = std::clamp(cosB, -1.0, 1.0);
    return 2 * std::fabs(c) * std::sqrt(1 - c * c);
}

// |sin 2B| travelling along heading.
inline double Signal(double declination, double inclination, double heading, double tilt, double rotation,
                     bool oneAxis)
{
    return SignalOfCosine(Dot(FieldDirection(declination, inclination), SensorAxis(heading, tilt, rotation, oneAxis)));
}

struct Line
{
    double declination, inclination, heading;
};

// The lowest signal over lines each flown out and back; 1 for no lines.
inline double WorstSignal(const std::vector<Line>& lines, double tilt, double rotation, bool oneAxis)
{
    double worst = 1;
    for (const Line& l : lines)
        for (double heading : {l.heading, l.heading + 180})
            worst = std::min(worst, Signal(l.declination, l.inclination, heading, tilt, rotation, oneAxis));
    return worst;
}

} // namespace reference
