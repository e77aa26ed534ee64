// Survey lines' midpoints, headings and pieces, against Vincenty's formulas
// worked out on their own in long double (reference/ReferenceGeodesic.h).
#include "core/survey/Geodesy.h"

#include "reference/ReferenceGeodesic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Name(double lon0, double lat0, double lon1, double lat1)
{
    return std::to_string(lon0) + "," + std::to_string(lat0) + " to " + std::to_string(lon1) + "," +
           std::to_string(lat1);
}

double Difference(long double a, long double b)
{
    return std::fabs(static_cast<double>(std::remainder(a - b, 360.0L)));
}

// The reference midpoint of the line, with its heading; false where
// Vincenty's iteration gives nothing.
bool ReferenceMidpoint(double lon0, double lat0, double lon1, double lat1, reference::GeodesicPoint& midpoint,
                       long double& length)
{
    long double azimuth = 0;
    if (!reference::VincentyInverse(lon0, lat0, lon1, lat1, length, azimuth))
        return false;
    midpoint = reference::VincentyDirect(lon0, lat0, azimuth, length / 2);
    return true;
}

} // namespace

TEST(Geodesy, MidpointAndHeadingOfALine)
{
    struct Case
    {
        double lon0, lat0, lon1, lat1;
        MidpointResult result;
        double heading; // exact where exact is due; NAN: from the reference
    };
    const std::vector<Case> cases = {
        {0, 0, 10, 0, MidpointResult::Found, 90},
        {0, 10, 0, 0, MidpointResult::Found, 180},
        // Across 180 degrees: the short way, and north of the ends' parallel.
        {179, 10, -179, 10, MidpointResult::Found, 90},
        {-179, 10, 179, 10, MidpointResult::Found, -90},
        {-30, 60, 30, 60, MidpointResult::Found, 90},
        // North-east at 45 degrees, 11 km: 45.37; a sphere would say 45.29.
        {11, 45, 11.1, 45.07, MidpointResult::Found, NAN},
        {12, 40, 372, 40, MidpointResult::SamePoint, 0},
        {12, 40, 12, 40 + 5e-9, MidpointResult::SamePoint, 0}, // half a millimetre
        {0, 0, 180, 0, MidpointResult::Antipodal, 0},
        // Two geodesics of one length, over either pole, join these.
        {0, 0, 179.5, 0, MidpointResult::Antipodal, 0},
        {0, 0, 178, 0, MidpointResult::Found, 90},
        {0, 80, 180, 80, MidpointResult::AtPole, 0},
    };
    for (const Case& c : cases) {
        const std::string name = Name(c.lon0, c.lat0, c.lon1, c.lat1);
        LineMidpoint m;
        const MidpointResult result = GeodesicMidpoint(c.lon0, c.lat0, c.lon1, c.lat1, m);
        ASSERT_EQ(static_cast<int>(result), static_cast<int>(c.result)) << name;
        if (result != MidpointResult::Found)
            continue;
        reference::GeodesicPoint expected;
        long double length = 0;
        ASSERT_TRUE(ReferenceMidpoint(c.lon0, c.lat0, c.lon1, c.lat1, expected, length)) << name;
        EXPECT_LE(Difference(m.longitude, expected.longitude), 1e-9) << name;
        EXPECT_NEAR(m.latitude, static_cast<double>(expected.latitude), 1e-9) << name;
        EXPECT_NEAR(m.length, static_cast<double>(length), 1e-3) << name;
        if (std::isnan(c.heading))
            EXPECT_LE(Difference(m.heading, expected.azimuth), 1e-8) << name << ": " << m.heading;
        else
            EXPECT_EQ(m.heading, c.heading) << name;
    }
}

// Every heading found is right to 0.01 degree against Vincenty's: lines
// anywhere, lines of survey length, lines whose midpoint lies near a pole.
// Midpoints within a metre of a pole are refused, and only those.
TEST(Geodesy, EveryHeadingOutsideTheGuardsIsRightToAHundredthOfADegree)
{
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Family
    {
        const char* name;
        // A line's midpoint, heading there and half-length (metres).
        std::function<void(long double&, long double&, long double&, long double&)> make;
    };
    const auto anyMidpoint = [&](long double& lon, long double& lat) {
        lon = -180 + 360 * unit(random);
        lat = std::asin(2 * unit(random) - 1) * 180 / reference::vincenty::kPi;
    };
    const auto nearPole = [&](long double& lon, long double& lat) {
        lon = -180 + 360 * unit(random);
        lat = (unit(random) < 0.5 ? 1 : -1) * (90 - std::pow(10.0L, -7 * unit(random)));
    };
    const Family families[] = {
        {"anywhere, up to 8000 km",
         [&](long double& lon, long double& lat, long double& heading, long double& half) {
             anyMidpoint(lon, lat);
             heading = 360 * unit(random) - 180;
             half = 4e6 * unit(random);
         }},
        {"survey lines, 10 m to 100 km",
         [&](long double& lon, long double& lat, long double& heading, long double& half) {
             anyMidpoint(lon, lat);
             heading = 360 * unit(random) - 180;
             half = 5 * std::pow(10.0L, 4 * unit(random));
         }},
        // Midpoints from 1 degree to 1e-7 degree (1 cm) from a pole.
        {"midpoint near a pole",
         [&](long double& lon, long double& lat, long double& heading, long double& half) {
             nearPole(lon, lat);
             heading = 360 * unit(random) - 180;
             half = 5 * std::pow(10.0L, 5 * unit(random));
         }},
    };
    for (const Family& family : families) {
        int found = 0;
        double worst = 0;
        for (int i = 0; i < 20000; ++i) {
            long double lon = 0, lat = 0, heading = 0, half = 0;
            family.make(lon, lat, heading, half);
            const reference::GeodesicPoint a = reference::VincentyDirect(lon, lat, heading + 180, half);
            const reference::GeodesicPoint b = reference::VincentyDirect(lon, lat, heading, half);
            const double lon0 = static_cast<double>(a.longitude), lat0 = static_cast<double>(a.latitude),
                         lon1 = static_cast<double>(b.longitude), lat1 = static_cast<double>(b.latitude);
            const std::string name = std::string(family.name) + ": " + Name(lon0, lat0, lon1, lat1);
            LineMidpoint m;
            const MidpointResult result = GeodesicMidpoint(lon0, lat0, lon1, lat1, m);
            const double offPole = static_cast<double>(90 - std::fabs(lat));
            if (result == MidpointResult::AtPole) {
                EXPECT_LT(offPole, kPoleGuardDegrees * 1.0001) << name;
                continue;
            }
            ASSERT_EQ(result, MidpointResult::Found) << name;
            EXPECT_GT(offPole, kPoleGuardDegrees * 0.9999) << name;
            reference::GeodesicPoint expected;
            long double length = 0;
            if (!ReferenceMidpoint(lon0, lat0, lon1, lat1, expected, length))
                continue;
            const double error = Difference(m.heading, expected.azimuth);
            EXPECT_LE(error, kHeadingAccuracyDegrees) << name << ": heading " << m.heading;
            EXPECT_NEAR(m.length, static_cast<double>(length), 1e-3) << name;
            worst = std::max(worst, error);
            ++found;
        }
        EXPECT_GT(found, 20000 / 5) << family.name;
        std::cout << family.name << ": worst heading error " << worst << " degree over " << found << " lines\n";
    }
}

// A line up to 10 km is one survey line; a longer one is cut into pieces
// end to end along the same geodesic, each turning by less than half a
// degree by the reference's headings at its ends and middle, and no more
// of them than twice the fewest that could do.
TEST(Geodesy, LongLinesAreCutWhereTheirHeadingTurns)
{
    struct Case
    {
        double lon0, lat0, lon1, lat1;
        std::size_t fewest, most; // pieces
    };
    const std::vector<Case> cases = {
        {11, 48, 11.1, 48.05, 1, 1},    // 9.4 km
        {0, 89.95, 1, 89.98, 1, 1},     // 3.6 km near the pole, turning by degrees: not cut
        {11, 48, 11.2, 48.1, 1, 1},     // 18.8 km turning by 0.1 degree
        {0, 0, 0, 40, 1, 1},            // a meridian never turns
        {0, 0, 40, 0, 1, 1},            // nor the equator
        {-10, 60, 10, 60, 35, 70},      // 1110 km across the meridians at 60 N: 17.3 degrees
        {-20, -30, 20, 10, 2, 64},      // across the equator
        {179, -70, -179, -70, 3, 8},    // across 180 degrees
    };
    for (const Case& c : cases) {
        const std::string name = Name(c.lon0, c.lat0, c.lon1, c.lat1);
        std::vector<LineMidpoint> pieces;
        ASSERT_EQ(SurveyPieces(c.lon0, c.lat0, c.lon1, c.lat1, pieces), MidpointResult::Found) << name;
        EXPECT_GE(pieces.size(), c.fewest) << name;
        EXPECT_LE(pieces.size(), c.most) << name;
        long double length = 0, azimuth = 0;
        ASSERT_TRUE(reference::VincentyInverse(c.lon0, c.lat0, c.lon1, c.lat1, length, azimuth)) << name;
        if (pieces.size() == 1) {
            LineMidpoint whole;
            ASSERT_EQ(GeodesicMidpoint(c.lon0, c.lat0, c.lon1, c.lat1, whole), MidpointResult::Found);
            EXPECT_EQ(pieces[0].heading, whole.heading) << name;
            EXPECT_EQ(pieces[0].length, whole.length) << name;
            continue;
        }
        long double from = 0;
        for (const LineMidpoint& piece : pieces) {
            const long double to = from + piece.length;
            const auto at = [&](long double s) { return reference::VincentyDirect(c.lon0, c.lat0, azimuth, s); };
            const reference::GeodesicPoint start = at(from), middle = at((from + to) / 2), end = at(to);
            EXPECT_LT(Difference(start.azimuth, middle.azimuth) + Difference(middle.azimuth, end.azimuth),
                      kPieceTurnDegrees)
                << name;
            EXPECT_LE(Difference(piece.heading, middle.azimuth), 1e-8) << name;
            EXPECT_LE(Difference(piece.longitude, middle.longitude), 1e-8) << name;
            EXPECT_NEAR(piece.latitude, static_cast<double>(middle.latitude), 1e-8) << name;
            from = to;
        }
        EXPECT_NEAR(static_cast<double>(from), static_cast<double>(length), 1e-3) << name;
    }

    // A line over a pole has a piece there, with no heading; so has one
    // passing it within the guard.
    std::vector<LineMidpoint> pieces;
    EXPECT_EQ(SurveyPieces(0, 89.9, 180, 89.95, pieces), MidpointResult::AtPole);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(SurveyPieces(1, 1, 1, 1, pieces), MidpointResult::SamePoint);
}
