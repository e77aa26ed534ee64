#pragma once
// Which ways a survey plan's lines run, as a crew reads them off a compass:
// every line's true heading on its axis (a line and its reverse are one line,
// flown both ways) to the whole degree, with the length of the lines on it.
// The window draws each axis as a spoke of the active-zone diagram and takes
// the axis that holds the most length for the plan's heading.

#include "core/survey/Geodesy.h"

#include <vector>

// The axis of a true heading: the whole degree 0..179 nearest to it or to
// its reverse (179.6 and -0.4 are both 0). The heading must be finite.
int HeadingAxis(double heading);

struct PlanAxis
{
    int degrees = 0;   // 0..179, clockwise from true north
    double length = 0; // of the lines on it, metres
};

// The axes the lines run on, each once, in increasing degrees, with the
// length of the lines on each (LineMidpoint::length).
std::vector<PlanAxis> PlanAxes(const std::vector<LineMidpoint>& lines);

// The axis that holds the most length; of equal ones the first, the smallest
// degree. False, axis untouched, when there are none.
bool LongestAxis(const std::vector<PlanAxis>& axes, PlanAxis& axis);
