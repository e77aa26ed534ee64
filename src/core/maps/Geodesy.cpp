#include "core/maps/Geodesy.h"

#include <cmath>

namespace {

constexpr double kToRadians = M_PI / 180.0;

} // namespace

MidpointResult GreatCircleMidpoint(double startLongitude, double startLatitude, double endLongitude,
                                   double endLatitude, LineMidpoint& midpoint)
{
    struct Vector
    {
        double x, y, z;
    };
    const auto unit = [](double longitude, double latitude) {
        const double lambda = longitude * kToRadians, phi = latitude * kToRadians;
        return Vector{std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
    };
    const Vector a = unit(startLongitude, startLatitude), b = unit(endLongitude, endLatitude);
    // The chord from start to end is parallel to the great circle at the
    // midpoint of its arc.
    const Vector chord{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vector sum{a.x + b.x, a.y + b.y, a.z + b.z};
    constexpr double kTiny = 1e-12; // radians on the unit sphere: micrometres
    if (std::hypot(chord.x, chord.y, chord.z) < kTiny)
        return MidpointResult::SamePoint;
    // The midpoint is the sum of the ends made a unit vector. Each component
    // of the sum carries rounding of some 1e-16; near antipodal ends the sum
    // is short and that noise moves the midpoint by 1e-16 over its length.
    // Within kAntipodalGuardDegrees of antipodal ends the midpoint, and with
    // it the heading, cannot be known to kHeadingAccuracyDegrees: refused.
    // Beyond it the midpoint is off by at most 3e-12 radians.
    const double length = std::hypot(sum.x, sum.y, sum.z);
    if (length < 2.0 * std::sin(kAntipodalGuardDegrees / 2.0 * kToRadians))
        return MidpointResult::Antipodal;
    const Vector m{sum.x / length, sum.y / length, sum.z / length};
    // Near a pole the meridian through the midpoint turns by that error over
    // the distance to the pole: a midpoint within kPoleGuardDegrees (about a
    // metre) has no heading known to kHeadingAccuracyDegrees, nor a heading a
    // crew could steer.
    const double horizontal = std::hypot(m.x, m.y);
    if (horizontal < std::sin(kPoleGuardDegrees * kToRadians))
        return MidpointResult::AtPole;
    const double lambda = std::atan2(m.y, m.x), phi = std::atan2(m.z, horizontal);
    const Vector north{-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
    const Vector east{-std::sin(lambda), std::cos(lambda), 0.0};
    const double towardsNorth = chord.x * north.x + chord.y * north.y + chord.z * north.z;
    const double towardsEast = chord.x * east.x + chord.y * east.y;
    // Rounding leaves noise of 1e-14 degrees where an exact value is due (a
    // line along a meridian heads 1e-28, not 0); a nanodegree is far below
    // anything a survey measures.
    const auto clean = [](double radians) { return std::round(radians / kToRadians * 1e9) / 1e9; };
    midpoint.longitude = clean(lambda);
    midpoint.latitude = clean(phi);
    midpoint.heading = clean(std::atan2(towardsEast, towardsNorth));
    return MidpointResult::Found;
}
