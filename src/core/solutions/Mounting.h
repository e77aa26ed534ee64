#pragma once
// The two values every mounting rule speaks of: a survey line as the sensor
// meets it, and a sensor mounting.

// A survey line as the sensor meets it: the field where the line runs and
// its direction.
struct SurveyLine
{
    double declination = 0; // degrees, east of true north positive
    double inclination = 0; // degrees, below the horizontal positive
    double heading = 0;     // true heading, degrees clockwise from north
};

// A sensor mounting, degrees, as the dialog and the solutions file give it.
struct Mounting
{
    double tilt = 0;
    double rotation = 0;
};
