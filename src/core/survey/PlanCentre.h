#pragma once
// Where a survey plan lies as a whole: the one place that stands for it when
// a question is asked of the plan rather than of each line (which way its
// lines would best run there), and where the window centres a plan it shows.

#include <vector>

struct PlanPoint
{
    double longitude = 0; // degrees, east positive, any range
    double latitude = 0;  // degrees, north positive
};

// The middle of the points' extent in longitude and in latitude. The extent
// in longitude is the shortest span that holds every point, so that a plan
// across 180 degrees lies across it and is centred there: the circle less
// the widest gap between neighbouring points (on a tie, the gap across 180
// degrees, else the one farthest west). A plan's points are the ends of its
// lines.
// False, centre untouched, when there are no points.
// @param[out] centre longitude -180..180 (180 as -180), latitude -90..90, degrees
bool PlanCentre(const std::vector<PlanPoint>& points, PlanPoint& centre);
