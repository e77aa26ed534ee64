// Where the model warns: its years, its heights, and the zones around the
// magnetic poles where the horizontal field is too weak for a sure
// declination (bounds as the WMM2025 report gives them).
#include "core/field/ModelWarnings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ModelWarnings, YearsHeightsAndPolarZones)
{
    MagneticModel model;
    model.epoch = 2025.0;
    model.modelName = "WMM-2025";
    using K = ModelWarningKind;
    struct Case
    {
        double year, height, horizontal;
        std::vector<K> kinds;
    };
    const std::vector<Case> cases = {
        {2025.0, 0, 20000, {}},
        {2030.0, 850, 6000, {}},
        {2027.5, -1, 6000, {}},
        {2024.99, 0, 20000, {K::Year}},
        {2030.01, 0, 20000, {K::Year}},
        {NAN, 0, 20000, {K::Year}},
        {2026, 850.5, 20000, {K::Height}},
        {2026, -1.5, 20000, {K::Height}},
        {2026, 0, 5999, {K::Caution}},
        {2026, 0, 2000, {K::Caution}},
        {2026, 0, 1999.9, {K::Blackout}},
        {2026, 850, 1999.9, {K::Blackout}},
        {2026, -1, 5999, {K::Caution}},
        // Above or below the model's heights the field is weak or strong
        // everywhere: no polar zone there, only the height.
        {2040, 1000, 0, {K::Year, K::Height}},
        {2026, 1e6, 0, {K::Height}},
        {2026, -1.5, 3000, {K::Height}},
    };
    for (const Case& c : cases) {
        const std::vector<ModelWarning> warnings = ModelWarnings(model, c.year, c.height, c.horizontal);
        std::vector<K> kinds;
        for (const ModelWarning& w : warnings)
            kinds.push_back(w.kind);
        EXPECT_EQ(kinds, c.kinds) << c.year << " " << c.height << " " << c.horizontal;
    }
}

TEST(ModelWarnings, TextsNameTheLimits)
{
    MagneticModel model;
    model.epoch = 2025.0;
    model.modelName = "WMM-2025";
    std::vector<ModelWarning> w = ModelWarnings(model, 2031.5, 900, 1500);
    ASSERT_EQ(w.size(), 2u);
    w.push_back(ModelWarnings(model, 2026, 0, 1500).at(0));
    EXPECT_NE(w[0].text.find("2031.50"), std::string::npos) << w[0].text;
    EXPECT_NE(w[0].text.find("WMM-2025"), std::string::npos) << w[0].text;
    EXPECT_NE(w[0].text.find("2025.0 to 2030.0"), std::string::npos) << w[0].text;
    EXPECT_NE(w[1].text.find("-1 to 850 km"), std::string::npos) << w[1].text;
    EXPECT_NE(w[2].text.find("blackout zone"), std::string::npos) << w[2].text;
    EXPECT_NE(w[2].text.find("mounting"), std::string::npos) << w[2].text;
    EXPECT_NE(ModelWarnings(model, 2026, 0, 3000)[0].text.find("caution zone"), std::string::npos);
    // The brief forms name them in a few words.
    for (const ModelWarning& warning : w)
        EXPECT_LT(warning.brief.size(), 45u) << warning.brief;
    EXPECT_NE(w[0].brief.find("2031.50"), std::string::npos) << w[0].brief;
    EXPECT_NE(w[2].brief.find("blackout zone"), std::string::npos) << w[2].brief;
    EXPECT_NE(ModelWarnings(model, 2026, 0, 3000)[0].brief.find("caution zone"), std::string::npos);
}
