#pragma once
// Contour lines of a field sampled on a regular grid: marching squares with
// linear interpolation along the cell edges, the segments joined into
// polylines.
//
// A cell whose four corners straddle the level in a saddle (opposite corners
// on the same side) is resolved by the mean of its corners, so each cell is
// decided once and the lines of one level never cross. Lines of different
// levels cannot cross either: every crossing point lies on a cell edge at the
// one place where the linear interpolation along that edge meets its level.
//
// Angular fields (declination, -180..180 degrees) are unwrapped cell by cell:
// a cell whose corners span more than 180 degrees has its negative corners
// moved up by 360, so the jump at +-180 is never taken for a line, and the
// 180-degree line itself is traced as a line of the field like any other.

#include <vector>

struct ContourGrid
{
    int columns = 0, rows = 0;  // nodes
    std::vector<double> values; // row by row, top row first; NaN where unknown

    double At(int column, int row) const { return values[static_cast<std::size_t>(row) * columns + column]; }
};

// A point in grid units: node (column, row) is (column, row).
struct ContourPoint
{
    double x = 0, y = 0;
};

struct ContourLine
{
    std::vector<ContourPoint> points;
    bool closed = false; // the last point repeats the first
};

// The lines of each level, in the order of levels. Cells with an unknown
// corner give nothing. With angular set, values and levels are degrees and
// level 180 (or -180) gives the line where the field turns from 180 to -180.
std::vector<std::vector<ContourLine>> TraceContours(const ContourGrid& grid,
                                                    const std::vector<double>& levels,
                                                    bool angular = false);

// Douglas-Peucker: the points of line that keep it within tolerance (the
// units of its points) of itself, its ends always among them. A line of
// fewer than three points is returned as it is.
std::vector<ContourPoint> SimplifyLine(const std::vector<ContourPoint>& line, double tolerance);
