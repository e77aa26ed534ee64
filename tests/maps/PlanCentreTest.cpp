// The plan's centre: the middle of its extent in longitude and latitude,
// worked out by hand for each case.
#include "core/survey/PlanCentre.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PlanCentre, TheMiddleOfThePlansExtentAcross180DegreesWhereItLiesAcrossIt)
{
    struct Case
    {
        const char* name;
        std::vector<PlanPoint> points;
        PlanPoint centre;
    };
    const Case cases[] = {
        {"one point", {{12.5, 48}}, {12.5, 48}},
        // Not the points' mean (3.25, 5): the extent's middle.
        {"a block and an outlier", {{0, 0}, {1, 0}, {2, 0}, {10, 20}}, {5, 10}},
        {"east and west of the prime meridian", {{-1, 0}, {1, 0}, {0, 1}, {0, -1}}, {0, 0}},
        {"across 180 degrees", {{179, 10}, {-179, 10}}, {-180, 10}},
        {"across 180 degrees, lopsided", {{170, -20}, {-175, -10}, {178, -15}}, {177.5, -15}},
        {"longitudes beyond a turn", {{190, 5}, {200, 6}}, {-165, 5.5}},
        {"180 east and west are one", {{-180, 0}, {180, 1}}, {-180, 0.5}},
        // Gaps of 120 degrees each: the one across 180 is taken.
        {"round a pole", {{0, 89}, {120, 89}, {-120, 89.5}}, {0, 89.25}},
        {"opposite meridians", {{0, 0}, {180, 0}}, {-90, 0}},
    };
    for (const Case& c : cases) {
        PlanPoint centre{-999, -999};
        ASSERT_TRUE(PlanCentre(c.points, centre)) << c.name;
        EXPECT_NEAR(centre.longitude, c.centre.longitude, 1e-12) << c.name;
        EXPECT_NEAR(centre.latitude, c.centre.latitude, 1e-12) << c.name;
    }
    PlanPoint untouched{-999, -999};
    EXPECT_FALSE(PlanCentre({}, untouched));
    EXPECT_EQ(untouched.longitude, -999);
    EXPECT_EQ(untouched.latitude, -999);
}
