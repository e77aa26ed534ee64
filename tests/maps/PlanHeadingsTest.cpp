// A plan's line directions as whole-degree axes, a line and its reverse one.
#include "core/survey/PlanHeadings.h"

#include <gtest/gtest.h>

TEST(PlanHeadings, AHeadingAndItsReverseShareTheNearestWholeDegree)
{
    const struct {
        double heading;
        int axis;
    } cases[] = {{0, 0}, {179.6, 0}, {-0.4, 0}, {180.4, 0}, {359.5, 0}, {90.49, 90},
                 {270.2, 90}, {-90.4, 90}, {44.5, 45}, {224.5, 45}, {1e6, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(HeadingAxis(c.heading), c.axis) << c.heading;
}

TEST(PlanHeadings, AxesSumTheirLinesLengthAndTheLongestWins)
{
    std::vector<LineMidpoint> lines(5);
    const double headings[] = {10.2, 190.1, 90, 269.8, 271};
    const double lengths[] = {100, 150, 120, 120, 30};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].heading = headings[i];
        lines[i].length = lengths[i];
    }
    const std::vector<PlanAxis> axes = PlanAxes(lines);
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[0].degrees, 10);
    EXPECT_DOUBLE_EQ(axes[0].length, 250);
    EXPECT_EQ(axes[1].degrees, 90);
    EXPECT_DOUBLE_EQ(axes[1].length, 240);
    EXPECT_EQ(axes[2].degrees, 91);
    PlanAxis longest;
    ASSERT_TRUE(LongestAxis(axes, longest));
    EXPECT_EQ(longest.degrees, 10);

    // Of equal lengths the smallest degree; none of no lines.
    ASSERT_TRUE(LongestAxis({{120, 5}, {30, 5}, {60, 2}}, longest));
    EXPECT_EQ(longest.degrees, 120) << "the first of equals in the list";
    EXPECT_FALSE(LongestAxis({}, longest));
    EXPECT_EQ(longest.degrees, 120) << "untouched";
}
