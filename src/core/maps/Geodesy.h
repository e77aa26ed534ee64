#pragma once
// Survey lines on the Earth: where a line given by its ends has its middle,
// and which way it heads there.

// A survey line's midpoint and its true heading there, on the great circle
// from its start to its end (a sphere: the heading differs from the
// ellipsoid's by far less than a mounting can be set).
struct LineMidpoint
{
    double longitude = 0; // degrees, -180..180
    double latitude = 0;  // degrees
    double heading = 0;   // degrees clockwise from north, -180..180, towards the end
};

enum class MidpointResult
{
    Found,
    SamePoint, // no direction between the ends
    Antipodal, // no one great circle through the ends, or the ends so near
               // antipodes that the heading cannot be known
    AtPole,    // the midpoint is at a geographic pole, where no heading is defined
};

// Every heading found is right to this, degrees.
constexpr double kHeadingAccuracyDegrees = 0.01;
// Ends within this of being antipodal are Antipodal, degrees: no survey line
// is half the Earth long, and there rounding decides its midpoint.
constexpr double kAntipodalGuardDegrees = 0.01;
// A midpoint within this of a geographic pole is AtPole, degrees (about
// 1.1 m).
constexpr double kPoleGuardDegrees = 1e-5;

// @param startLongitude, startLatitude, endLongitude, endLatitude degrees,
//        east and north positive; longitudes in any range
// @param[out] midpoint written only when Found
MidpointResult GreatCircleMidpoint(double startLongitude, double startLatitude, double endLongitude,
                                   double endLatitude, LineMidpoint& midpoint);
