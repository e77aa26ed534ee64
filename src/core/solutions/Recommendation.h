#pragma once
// What the SOLUTION command recommends: the solutions table's mounting of a
// sensor type for a survey line, looked up by the line's magnetic heading and
// the field's inclination. The window's SOLUTION and tylo-plan's solve, plan
// and diagram all take it from here.

#include "core/field/FieldElements.h"
#include "core/solutions/Solutions.h"

#include <string>

struct RecommendedMounting
{
    bool found = false;
    double magneticHeading = 0; // degrees: the heading less the declination
    std::string area;           // the lookup box of heading and inclination
    std::string label;          // the solution's name, or why none was found
    std::string note;
    double tilt = 0, rotation = 0; // degrees
    int usable = 0;                // 0: the table warns against the mounting
};

// The table's mounting of the sensor type (its SensorName, as the table
// spells it) for a line on the true heading through the field f. The
// magnetic heading is heading - declination, not folded into any range: the
// lookup folds it. Not found for a sensor type that has no name.
// @param heading true heading of the line, degrees
RecommendedMounting RecommendMounting(const CSolutions& solutions, int sensorType, const FieldElements& f,
                                      double heading);
