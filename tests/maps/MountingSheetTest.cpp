// What the mounting sheet says: the verdict, the lines worst first and what
// does not fit, the step and the attitude shown only when given, and the
// warning when the margin is smaller than the field's own uncertainty. The
// numbers against plan's are checked on the page itself (tests/plan).
#include "core/report/MountingSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MountingSheet Sheet(const std::vector<SheetLine>& lines, bool usable)
{
    MountingSheet s;
    s.year = 2027.5;
    s.modelName = "WMM-2025";
    s.modelEpoch = 2025.0;
    s.tilt = 12.34;
    s.rotation = -5;
    s.worstSignal = usable ? 0.8 : 0.2;
    s.margin = usable ? 11.6 : -9.2;
    s.usable = usable;
    s.lines = lines;
    return s;
}

std::string Joined(const std::vector<SheetTexts::Row>& rows)
{
    std::string all;
    for (const SheetTexts::Row& row : rows)
        all += row.label + ": " + row.value + "\n";
    return all;
}

} // namespace

TEST(MountingSheet, TheLinesWorstFirstAndWhatDoesNotFit)
{
    const std::vector<SheetLine> lines = {
        {"A", 10, 0.9, 0.8, true}, {"B", 20, 0.3, 0.7, false}, {"C", 30, 0.95, 0.95, true},
        {"D", 40, 0.6, 0.55, true}, {"E", 50, 0.2, 0.9, false},
    };
    const struct
    {
        int maxRows;
        std::vector<std::string> names;
        const char* more;
    } cases[] = {
        {10, {"E", "B", "D", "A", "C"}, ""},
        {3, {"E", "B", "D"}, "and 2 more, all usable"},
        {1, {"E"}, "and 4 more, 1 of them not usable"},
    };
    for (const auto& c : cases) {
        const SheetTexts t = SheetTextsOf(Sheet(lines, false), c.maxRows);
        ASSERT_EQ(t.tableRows.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(t.tableRows[i][0], c.names[i]) << c.maxRows;
        EXPECT_EQ(t.tableMore, c.more);
        EXPECT_EQ(t.verdict, "NOT USABLE: 2 of 5 lines in a dead zone one way or both");
    }
    // Lines without names are numbered in the order given.
    const SheetTexts unnamed = SheetTextsOf(Sheet({{"", 0, 0.9, 0.9, true}, {"", 90, 0.4, 0.9, false}}, false), 9);
    EXPECT_EQ(unnamed.tableHeader[0], "No.");
    EXPECT_EQ(unnamed.tableRows[0][0], "2");
    EXPECT_EQ(unnamed.tableRows[0][4], "NO");
    EXPECT_EQ(SheetTextsOf(Sheet({{"", 0, 0.3, 0.3, false}}, false), 9).tableMore, "");
}

TEST(MountingSheet, StepAndAttitudeShowOnlyWhenGiven)
{
    MountingSheet s = Sheet({{"", 0, 0.9, 0.9, true}}, true);
    const std::string plain = Joined(SheetTextsOf(s, 9).mounting);
    EXPECT_EQ(plain.find("step"), std::string::npos);
    EXPECT_EQ(plain.find("pitch"), std::string::npos);
    EXPECT_NE(plain.find("Tilt: +12.3\xb0  lower end ahead"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Rotation: -5.0\xb0  lower end to the left"), std::string::npos) << plain;

    s.step = 5;
    s.attitude = AttitudeBox{{-4, 4}, {-6, 6}, {-10, 10}};
    const std::string given = Joined(SheetTextsOf(s, 9).mounting);
    EXPECT_NE(given.find("set to the 5\xb0 step"), std::string::npos) << given;
    EXPECT_NE(given.find("pitch \xb1" "4\xb0, roll \xb1" "6\xb0, crab \xb1" "10\xb0"), std::string::npos) << given;
    s.attitude = AttitudeBox{{-12, -4}, {-5, 5}, {0, 0}};
    const std::string nosedown = Joined(SheetTextsOf(s, 9).mounting);
    EXPECT_NE(nosedown.find("pitch -12..-4\xb0, roll \xb1" "5\xb0, crab 0\xb0"), std::string::npos) << nosedown;
}

TEST(MountingSheet, AMarginWithinTheFieldsUncertaintyIsWarnedOf)
{
    const struct
    {
        double margin, uncertainty;
        bool usable, warned;
    } cases[] = {
        {0.2, 0.3, true, true},
        {0.4, 0.3, true, false},
        {0.2, 0.0, true, false}, // the model's uncertainty not known
        {-3.0, 0.3, false, false}, // not usable says more already
    };
    for (const auto& c : cases) {
        MountingSheet s = Sheet({{"", 0, 0.9, 0.9, c.usable}}, c.usable);
        s.margin = c.margin;
        s.directionUncertainty = c.uncertainty;
        s.warnings = {"the model is out of date"};
        const SheetTexts t = SheetTextsOf(s, 9);
        ASSERT_EQ(t.warnings.size(), c.warned ? 2u : 1u) << c.margin;
        EXPECT_EQ(t.warnings.front(), "The model is out of date");
        EXPECT_EQ(t.verdict.find(", but see the warnings") != std::string::npos, c.usable);
        if (c.warned) {
            EXPECT_NE(t.warnings.back().find("smaller than the model's uncertainty"), std::string::npos);
        }
    }
}
