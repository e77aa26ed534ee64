#include "core/survey/Geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <cmath>

namespace {

using GeographicLib::Geodesic;
using GeographicLib::GeodesicLine;

// Rounding leaves noise of 1e-14 degrees where an exact value is due (a
// line along a meridian heads 1e-15, not 0); a nanodegree is far below
// anything a survey measures.
double Clean(double degrees)
{
    const double cleaned = std::round(degrees * 1e9) / 1e9;
    return cleaned == 0 ? 0.0 : cleaned; // no -0
}

// The heading change from a to b, degrees, -180..180.
double Turn(double a, double b)
{
    return std::remainder(b - a, 360.0);
}

// The geodesic between the ends, with its checks. Found leaves line set.
MidpointResult LineBetween(double startLongitude, double startLatitude, double endLongitude, double endLatitude,
                           GeodesicLine& line)
{
    const Geodesic& earth = Geodesic::WGS84();
    // The arc on the auxiliary sphere tells how near antipodes the ends
    // are, in the same degrees as the guard.
    double length = 0, startAzimuth = 0, endAzimuth = 0;
    const double arc =
        earth.Inverse(startLatitude, startLongitude, endLatitude, endLongitude, length, startAzimuth, endAzimuth);
    if (length < kShortestLineMetres)
        return MidpointResult::SamePoint;
    if (arc > 180.0 - kAntipodalGuardDegrees)
        return MidpointResult::Antipodal;
    line = earth.InverseLine(startLatitude, startLongitude, endLatitude, endLongitude);
    return MidpointResult::Found;
}

// The point at distance along the line, as a midpoint of a line of length.
MidpointResult PointAt(const GeodesicLine& line, double distance, double length, LineMidpoint& point)
{
    double latitude = 0, longitude = 0, azimuth = 0;
    line.Position(distance, latitude, longitude, azimuth);
    if (90.0 - std::fabs(latitude) < kPoleGuardDegrees)
        return MidpointResult::AtPole;
    point.longitude = Clean(std::remainder(longitude, 360.0));
    point.latitude = Clean(latitude);
    point.heading = Clean(std::remainder(azimuth, 360.0));
    if (point.heading == -180.0)
        point.heading = 180.0;
    point.length = length;
    return MidpointResult::Found;
}

// The heading at distance along the line, degrees.
double HeadingAt(const GeodesicLine& line, double distance)
{
    double latitude = 0, longitude = 0, azimuth = 0;
    line.Position(distance, latitude, longitude, azimuth);
    return azimuth;
}

// Pieces shorter than this are not halved again, metres: only a line
// passing within metres of a pole turns by the guard over one.
constexpr double kShortestPieceMetres = 1.0;

// Appends the pieces of the line from `from` to `to` metres. The heading of
// a geodesic changes monotonically except where it crosses the equator,
// where it changes slowest; the turns from the start to the middle and from
// the middle to the end bound the whole turn closely.
MidpointResult AppendPieces(const GeodesicLine& line, double from, double to, std::vector<LineMidpoint>& pieces)
{
    const double middle = 0.5 * (from + to);
    const double start = HeadingAt(line, from), centre = HeadingAt(line, middle), end = HeadingAt(line, to);
    const double turn = std::fabs(Turn(start, centre)) + std::fabs(Turn(centre, end));
    if (turn < kPieceTurnDegrees || to - from < kShortestPieceMetres) {
        LineMidpoint piece;
        const MidpointResult result = PointAt(line, middle, to - from, piece);
        if (result == MidpointResult::Found)
            pieces.push_back(piece);
        return result;
    }
    const MidpointResult first = AppendPieces(line, from, middle, pieces);
    if (first != MidpointResult::Found)
        return first;
    return AppendPieces(line, middle, to, pieces);
}

} // namespace

MidpointResult GeodesicMidpoint(double startLongitude, double startLatitude, double endLongitude,
                                double endLatitude, LineMidpoint& midpoint)
{
    GeodesicLine line;
    const MidpointResult result = LineBetween(startLongitude, startLatitude, endLongitude, endLatitude, line);
    if (result != MidpointResult::Found)
        return result;
    LineMidpoint found;
    const double length = line.Distance();
    const MidpointResult at = PointAt(line, 0.5 * length, length, found);
    if (at == MidpointResult::Found)
        midpoint = found;
    return at;
}

MidpointResult SurveyPieces(double startLongitude, double startLatitude, double endLongitude, double endLatitude,
                            std::vector<LineMidpoint>& pieces)
{
    pieces.clear();
    GeodesicLine line;
    const MidpointResult result = LineBetween(startLongitude, startLatitude, endLongitude, endLatitude, line);
    if (result != MidpointResult::Found)
        return result;
    const double length = line.Distance();
    if (length <= kLongLineMetres) {
        LineMidpoint whole;
        const MidpointResult at = PointAt(line, 0.5 * length, length, whole);
        if (at == MidpointResult::Found)
            pieces.push_back(whole);
        return at;
    }
    // As many equal pieces as the whole turn needs, each halved again
    // where the turn gathers (near a pole).
    const double start = HeadingAt(line, 0.0), centre = HeadingAt(line, 0.5 * length), end = HeadingAt(line, length);
    const double turn = std::fabs(Turn(start, centre)) + std::fabs(Turn(centre, end));
    const double count = std::min(std::floor(turn / kPieceTurnDegrees) + 1.0, 1024.0);
    for (double i = 0; i < count; ++i) {
        const MidpointResult cut = AppendPieces(line, length * i / count, length * (i + 1) / count, pieces);
        if (cut != MidpointResult::Found) {
            pieces.clear();
            return cut;
        }
    }
    return MidpointResult::Found;
}
