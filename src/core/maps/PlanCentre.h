#pragma once
// Where a survey plan lies as a whole: the one place that stands for it when
// a question is asked of the plan rather than of each line (which way its
// lines would best run there).

#include <vector>

struct PlanPoint
{
    double longitude = 0; // degrees, east positive, any range
    double latitude = 0;  // degrees, north positive
};

// The centre of the points on the sphere: the direction of the sum of their
// unit vectors, so that a plan across 180 degrees of longitude is centred
// where it lies. False, centre untouched, when there are no points or they
// balance out (spread round the globe), so that no one place stands for
// them.
// @param[out] centre longitude -180..180, latitude -90..90, degrees
bool PlanCentre(const std::vector<PlanPoint>& points, PlanPoint& centre);
