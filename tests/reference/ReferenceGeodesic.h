#pragma once
// Geodesics on the WGS-84 ellipsoid by Vincenty's formulas (T. Vincenty,
// "Direct and inverse solutions of geodesics on the ellipsoid with
// application of nested equations", Survey Review 23(176), 1975, pp. 88-93),
// in long double: another road than GeographicLib's series, which the
// program uses, to the same geodesics. Vincenty's inverse iteration fails to
// converge for ends near antipodes; there it says so and gives nothing.

#include <cmath>

namespace reference {

struct GeodesicPoint
{
    long double longitude = 0, latitude = 0; // degrees
    long double azimuth = 0;                  // forward azimuth there, degrees clockwise from north
};

namespace vincenty {

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kDegree = kPi / 180.0L;
constexpr long double kA = 6378137.0L;
constexpr long double kF = 1.0L / 298.257223563L;
constexpr long double kB = kA * (1.0L - kF);

inline long double ScaleA(long double u2)
{
    return 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
}

inline long double ScaleB(long double u2)
{
    return u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
}

inline long double DeltaSigma(long double b, long double sinS, long double cosS, long double cos2Sm)
{
    return b * sinS *
           (cos2Sm + b / 4 *
                         (cosS * (-1 + 2 * cos2Sm * cos2Sm) -
                          b / 6 * cos2Sm * (-3 + 4 * sinS * sinS) * (-3 + 4 * cos2Sm * cos2Sm)));
}

} // namespace vincenty

// The distance (metres) and start azimuth (degrees) of the geodesic from
// point 1 to point 2; false when the iteration does not converge.
inline bool VincentyInverse(long double lon1, long double lat1, long double lon2, long double lat2,
                            long double& distance, long double& azimuth1)
{
    using namespace vincenty;
    const long double l = std::remainder(lon2 - lon1, 360.0L) * kDegree;
    const long double u1 = std::atan((1 - kF) * std::tan(lat1 * kDegree));
    const long double u2 = std::atan((1 - kF) * std::tan(lat2 * kDegree));
    const long double sinU1 = std::sin(u1), cosU1 = std::cos(u1), sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    long double lambda = l, sinS = 0, cosS = 0, sigma = 0, cos2A = 0, cos2Sm = 0;
    for (int i = 0;; ++i) {
        if (i == 200)
            return false;
        const long double sinL = std::sin(lambda), cosL = std::cos(lambda);
        sinS = std::sqrt((cosU2 * sinL) * (cosU2 * sinL) +
                         (cosU1 * sinU2 - sinU1 * cosU2 * cosL) * (cosU1 * sinU2 - sinU1 * cosU2 * cosL));
        if (sinS == 0)
            return false;
        cosS = sinU1 * sinU2 + cosU1 * cosU2 * cosL;
        sigma = std::atan2(sinS, cosS);
        const long double sinA = cosU1 * cosU2 * sinL / sinS;
        cos2A = 1 - sinA * sinA;
        cos2Sm = cos2A != 0 ? cosS - 2 * sinU1 * sinU2 / cos2A : 0;
        const long double c = kF / 16 * cos2A * (4 + kF * (4 - 3 * cos2A));
        const long double next =
            l + (1 - c) * kF * sinA * (sigma + c * sinS * (cos2Sm + c * cosS * (-1 + 2 * cos2Sm * cos2Sm)));
        const bool done = std::fabs(next - lambda) < 1e-15L;
        lambda = next;
        if (done)
            break;
    }
    if (std::fabs(lambda) > kPi)
        return false; // the iteration ran off: near antipodes
    const long double u2Sq = cos2A * (kA * kA - kB * kB) / (kB * kB);
    distance = kB * ScaleA(u2Sq) * (sigma - DeltaSigma(ScaleB(u2Sq), sinS, cosS, cos2Sm));
    const long double sinL = std::sin(lambda), cosL = std::cos(lambda);
    azimuth1 = std::atan2(cosU2 * sinL, cosU1 * sinU2 - sinU1 * cosU2 * cosL) / kDegree;
    return true;
}

// The point distance metres along the geodesic leaving (lon1, lat1) on
// azimuth1 degrees, with the azimuth there.
inline GeodesicPoint VincentyDirect(long double lon1, long double lat1, long double azimuth1, long double distance)
{
    using namespace vincenty;
    const long double a1 = azimuth1 * kDegree;
    const long double sinA1 = std::sin(a1), cosA1 = std::cos(a1);
    const long double tanU1 = (1 - kF) * std::tan(lat1 * kDegree);
    const long double cosU1 = 1 / std::sqrt(1 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
    const long double sigma1 = std::atan2(tanU1, cosA1);
    const long double sinA = cosU1 * sinA1, cos2A = 1 - sinA * sinA;
    const long double u2Sq = cos2A * (kA * kA - kB * kB) / (kB * kB);
    const long double scaleA = ScaleA(u2Sq), scaleB = ScaleB(u2Sq);
    long double sigma = distance / (kB * scaleA), sinS = 0, cosS = 0, cos2Sm = 0;
    for (int i = 0; i < 200; ++i) {
        cos2Sm = std::cos(2 * sigma1 + sigma);
        sinS = std::sin(sigma);
        cosS = std::cos(sigma);
        const long double next = distance / (kB * scaleA) + DeltaSigma(scaleB, sinS, cosS, cos2Sm);
        const bool done = std::fabs(next - sigma) < 1e-15L;
        sigma = next;
        if (done)
            break;
    }
    sinS = std::sin(sigma);
    cosS = std::cos(sigma);
    cos2Sm = std::cos(2 * sigma1 + sigma);
    const long double x = sinU1 * sinS - cosU1 * cosS * cosA1;
    const long double lat2 = std::atan2(sinU1 * cosS + cosU1 * sinS * cosA1, (1 - kF) * std::sqrt(sinA * sinA + x * x));
    const long double lambda = std::atan2(sinS * sinA1, cosU1 * cosS - sinU1 * sinS * cosA1);
    const long double c = kF / 16 * cos2A * (4 + kF * (4 - 3 * cos2A));
    const long double l =
        lambda - (1 - c) * kF * sinA * (sigma + c * sinS * (cos2Sm + c * cosS * (-1 + 2 * cos2Sm * cos2Sm)));
    GeodesicPoint point;
    point.latitude = lat2 / kDegree;
    point.longitude = std::remainder(lon1 + l / kDegree, 360.0L);
    point.azimuth = std::atan2(sinA, -x) / kDegree;
    return point;
}

} // namespace reference
