#pragma once
// Survey lines on the Earth: where a line given by its ends has its middle,
// which way it heads there, and how a long line is cut into pieces that
// each keep one heading. One rule for every caller (plan --csv, plan
// --lines, the window): the geodesic on the WGS-84 ellipsoid, through
// GeographicLib.
//
// A survey line between two fixes is the shortest path between them on the
// ellipsoid. Its heading changes along it (a line across the meridians turns
// towards the equator); the field is taken at its midpoint, and so is the
// heading: there it is the mean heading of the line to far below a tenth of
// a degree. A sphere would do nearly as well for where the midpoint lies,
// but not for the heading: the ellipsoid's meridians are more tightly
// curved than its parallels, and the sphere's heading of a line running
// north-east at 45 degrees of latitude is off by about 0.1 degree, whatever
// the line's length.

#include <vector>

// A survey line's midpoint and its true heading there, on the geodesic from
// its start to its end.
struct LineMidpoint
{
    double longitude = 0; // degrees, -180..180
    double latitude = 0;  // degrees
    double heading = 0;   // degrees clockwise from true north, -180..180, towards the end
    double length = 0;    // of the whole line, metres
};

enum class MidpointResult
{
    Found,
    SamePoint, // the ends lie closer than kShortestLineMetres: no direction between them
    Antipodal, // the ends so near antipodes that two geodesics join them or
               // the one that does turns with the last digit of a coordinate
    AtPole,    // the midpoint is at a geographic pole, where no heading is defined
};

// Every heading found is right to this, degrees.
constexpr double kHeadingAccuracyDegrees = 0.01;
// Ends within this of being antipodal are Antipodal, degrees of arc: the
// flattening of the ellipsoid lets two equally short geodesics join points
// up to some 0.6 degree short of antipodes, so no one heading belongs to
// them; no survey line is half the Earth long.
constexpr double kAntipodalGuardDegrees = 1.0;
// A midpoint within this of a geographic pole is AtPole, degrees (about
// 1.1 m): there the meridian, and with it the heading, turns with the last
// digit of the coordinates.
constexpr double kPoleGuardDegrees = 1e-5;
// Ends closer than this are SamePoint, metres: below it the rounding of the
// coordinates decides the heading.
constexpr double kShortestLineMetres = 1e-3;

// @param startLongitude, startLatitude, endLongitude, endLatitude degrees,
//        east and north positive; longitudes in any range (a line across
//        180 degrees goes the short way); latitudes -90..90
// @param[out] midpoint written only when Found
MidpointResult GeodesicMidpoint(double startLongitude, double startLatitude, double endLongitude,
                                double endLatitude, LineMidpoint& midpoint);

// Lines up to this long are flown on one heading, metres.
constexpr double kLongLineMetres = 10000;
// A longer line is cut into pieces along each of which the heading turns by
// less than this, degrees.
constexpr double kPieceTurnDegrees = 0.5;

// The survey lines a line between two fixes makes: the line itself
// (its GeodesicMidpoint) when it is no longer than kLongLineMetres; else
// pieces along the geodesic, halved until the heading along each turns by
// less than kPieceTurnDegrees (or a piece is shorter than a metre, which
// happens only within metres of a pole), each with its own midpoint,
// heading and length, from start to end.
// @param startLongitude, startLatitude, endLongitude, endLatitude as for
//        GeodesicMidpoint
// @param[out] pieces replaced by the pieces when Found, else left empty
// @return as GeodesicMidpoint for the whole line; AtPole too when a piece's
//         midpoint lies at a pole
MidpointResult SurveyPieces(double startLongitude, double startLatitude, double endLongitude,
                            double endLatitude, std::vector<LineMidpoint>& pieces);
