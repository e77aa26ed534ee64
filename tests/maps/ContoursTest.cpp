// Marching squares on small grids whose lines are known exactly.
#include "core/maps/Contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

ContourGrid Sample(int columns, int rows, const std::function<double(double, double)>& f)
{
    ContourGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.values.push_back(f(c, r));
    return grid;
}

std::vector<ContourLine> Lines(const ContourGrid& grid, double level, bool angular = false)
{
    return TraceContours(grid, {level}, angular).front();
}

} // namespace

TEST(Contours, PlaneGivesOneStraightLineAcrossTheGrid)
{
    // v = x + 0.5 y: the line v = 4.25 runs from (4.25, 0) to (0.25, 8).
    const ContourGrid grid = Sample(9, 9, [](double x, double y) { return x + 0.5 * y; });
    const std::vector<ContourLine> lines = Lines(grid, 4.25);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].closed);
    for (const ContourPoint& p : lines[0].points)
        EXPECT_NEAR(p.x + 0.5 * p.y, 4.25, 1e-12);
    const ContourPoint a = lines[0].points.front(), b = lines[0].points.back();
    EXPECT_NEAR(std::min(a.y, b.y), 0, 1e-12);
    EXPECT_NEAR(std::max(a.y, b.y), 8, 1e-12);
}

TEST(Contours, BumpGivesOneClosedRing)
{
    const ContourGrid grid =
        Sample(41, 41, [](double x, double y) { return std::hypot(x - 20.3, y - 19.6); });
    const std::vector<ContourLine> lines = Lines(grid, 12.5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    const auto& p = lines[0].points;
    EXPECT_DOUBLE_EQ(p.front().x, p.back().x);
    EXPECT_DOUBLE_EQ(p.front().y, p.back().y);
    EXPECT_GT(p.size(), 60u);
    // Linear interpolation of a cone is within a small part of a cell.
    for (const ContourPoint& q : p)
        EXPECT_NEAR(std::hypot(q.x - 20.3, q.y - 19.6), 12.5, 0.05);
}

TEST(Contours, SaddleIsResolvedByTheCellCentre)
{
    // One cell, high corners top left and bottom right.
    ContourGrid grid;
    grid.columns = grid.rows = 2;
    grid.values = {1, 0, 0, 1};
    // Centre 0.5 >= 0.4: the high corners join, the low ones are cut off.
    auto lines = Lines(grid, 0.4);
    ASSERT_EQ(lines.size(), 2u);
    for (const ContourLine& l : lines) {
        const ContourPoint a = l.points.front(), b = l.points.back();
        // Each segment cuts off one low corner, (1, 0) or (0, 1).
        const bool topRight = std::min(a.x, b.x) > 0.5 && std::min(a.y, b.y) < 0.5 + 1e-12;
        const bool bottomLeft = std::max(a.x, b.x) < 0.5 && std::max(a.y, b.y) > 0.5 - 1e-12;
        EXPECT_TRUE(topRight || bottomLeft);
    }
    // Centre 0.5 < 0.6: the low corners join, the high ones are cut off.
    lines = Lines(grid, 0.6);
    ASSERT_EQ(lines.size(), 2u);
    for (const ContourLine& l : lines) {
        const ContourPoint a = l.points.front(), b = l.points.back();
        const bool topLeft = std::max(a.x, b.x) < 0.5 && std::max(a.y, b.y) < 0.5;
        const bool bottomRight = std::min(a.x, b.x) > 0.5 && std::min(a.y, b.y) > 0.5;
        EXPECT_TRUE(topLeft || bottomRight);
    }
}

TEST(Contours, UnknownCornersGiveNoLine)
{
    ContourGrid grid = Sample(5, 5, [](double x, double) { return x; });
    for (int r = 0; r < 5; ++r)
        grid.values[static_cast<std::size_t>(r) * 5 + 2] = NAN;
    EXPECT_TRUE(Lines(grid, 2.5).empty());
    EXPECT_EQ(Lines(grid, 0.5).size(), 1u);
}

TEST(Contours, AngularFieldTakesNoLineAtTheJump)
{
    // Bearings from a pole at (10.5, 10.5), in -180..180: the values jump
    // from 180 to -180 along the ray to the left of it.
    const ContourGrid grid = Sample(21, 21, [](double x, double y) {
        return std::atan2(y - 10.5, x - 10.5) * 180 / M_PI;
    });
    // Each level is one ray from the pole's cell to the border, also where
    // the jump lies (170 and -170 run beside it, 180 on it).
    for (double level : {0.0, 90.0, 170.0, -170.0, 180.0, -180.0}) {
        const std::vector<ContourLine> lines = Lines(grid, level, true);
        ASSERT_EQ(lines.size(), 1u) << level;
        const double a = level * M_PI / 180;
        for (const ContourPoint& p : lines[0].points) {
            // On the ray: perpendicular distance ~0 and on the right side.
            const double dx = p.x - 10.5, dy = p.y - 10.5;
            EXPECT_NEAR(dx * std::sin(a) - dy * std::cos(a), 0, 0.15) << level;
            EXPECT_GT(dx * std::cos(a) + dy * std::sin(a), 0) << level;
        }
    }
    // Plain contouring of the same numbers would draw the jump as lines of
    // every level between -170 and 170; the angular tracer draws none there.
    for (const ContourLine& line : Lines(grid, 100, true))
        for (const ContourPoint& p : line.points)
            EXPECT_FALSE(p.x < 10 && std::fabs(p.y - 10.5) < 0.6);
}
