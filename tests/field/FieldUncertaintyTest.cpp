// The model's uncertainty at a site, worked out by hand from the WMM2025
// report's figures: dI = 0.20, dD = sqrt(0.26^2 + (5417 / H)^2), and the
// angle sqrt(dI^2 + (dD cos I)^2).
#include "core/field/FieldUncertainty.h"

#include <gtest/gtest.h>

TEST(FieldUncertainty, TheModelsFiguresAtASite)
{
    struct Case
    {
        const char* name;
        const char* model;
        double inclination, horizontal;
        double expected; // < 0: none
        bool overstated;
    };
    const Case cases[] = {
        // dD = sqrt(0.0676 + 1) = 1.033247; 1.033247 * 0.5 = 0.516624;
        // sqrt(0.04 + 0.266900) = 0.553986
        {"weak horizontal field, caution zone's edge", "WMM-2025", 60, 5417, 0.553986, false},
        // dD = sqrt(0.0676 + 0.270850^2) = 0.375446; * cos 30 = 0.325146;
        // sqrt(0.04 + 0.105720) = 0.381733
        {"southern mid-latitudes", "WMM-2025", -30, 20000, 0.381733, false},
        // dD = sqrt(0.0676 + 0.180567^2) = 0.316551; sqrt(0.04 + 0.100205)
        {"magnetic equator", "WMM-2025", 0, 30000, 0.374439, false},
        {"the high-resolution model: the same figures, overstated", "WMMHR-2025", 60, 5417, 0.553986, true},
        {"an older model: none", "WMM-2020", 60, 5417, -1, false},
        {"a model of another name: none", "IGRF-14", 60, 5417, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = FieldUncertainty(c.model, c.inclination, c.horizontal);
        if (c.expected < 0) {
            EXPECT_FALSE(u.has_value());
            continue;
        }
        ASSERT_TRUE(u.has_value());
        EXPECT_NEAR(u->angle, c.expected, 1e-6);
        EXPECT_EQ(u->overstated, c.overstated);
    }
}
