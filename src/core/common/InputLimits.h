#pragma once
// How far a site's coordinates and a survey's angles may go, one rule for the
// window, its settings file and tylo-plan. Beyond these a number is no place
// on Earth and no angle anyone sets: a slip of the keyboard (1e20 for 120),
// which would otherwise be evaluated as the remainder of a huge number, or
// turn infinite in single precision and end as "nan" in a picture.

#include <cmath>

// Degrees north or south of the equator.
constexpr double kLatitudeLimit = 90.0;
// Degrees east or west: up to a whole turn, as 240 E is 120 W.
constexpr double kLongitudeLimit = 360.0;
// A heading, a tilt or a rotation, degrees: a whole turn either way.
constexpr double kAngleLimit = 360.0;

// True when value lies within -limit..limit; false for a value that is not a
// number.
inline bool WithinLimit(double value, double limit)
{
    return std::fabs(value) <= limit;
}
