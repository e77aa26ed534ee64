#pragma once
// The mounting tylo-plan recommends for one survey line, found as the window
// program's SOLUTION command finds it; `solve` prints it, `diagram` draws it.

#include "core/field/FieldElements.h"
#include "core/solutions/Solutions.h"
#include "plan/PlanOptions.h"

#include <string>

struct RecommendedMounting
{
    bool found = false;
    double magneticHeading = 0; // degrees: the heading less the declination
    std::string area;           // the lookup box of heading and inclination
    std::string label;          // the solution's name, or why none was found
    std::string note;
    double tilt = 0, rotation = 0; // degrees
    int usable = 0;
};

// --solutions, or the solutions.ini beside the program. Fails with DataError.
CSolutions LoadSolutions(const Options& options);

// The recommended mounting of the sensor type for a line on the true heading
// (degrees) through the field f.
RecommendedMounting RecommendMounting(const CSolutions& solutions, int sensorType, const FieldElements& f,
                           double heading);
