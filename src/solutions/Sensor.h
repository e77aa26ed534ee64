#pragma once
// The sensor types Tylo plans for and how each one's mounting sets the angle
// between its axis and the survey direction.

#include <string>

// Index of a sensor type, as in the dialog's list and SurveySettings.
enum SensorType : int {
    kGenericSensor = 0, // two degrees of freedom: tilt and rotation
    kOrlanSensor = 1,   // one degree of freedom: rotation only
};
constexpr int kSensorTypeCount = 2;

// "Generic" or "Orlan", as the solutions file and the dialog name them;
// nullptr for any other index.
const char* SensorName(int sensorType);

// The index of a name matched exactly (case counts, as in the solutions
// file), or -1.
int SensorTypeFromName(const std::string& name);

// The polar angle: the angle between the sensor axis and the forward
// (survey) direction, degrees. A two-axis mount turns the axis by its tilt
// away from the vertical plane across the line: 90 - tilt. The one-axis
// Orlan holds its axis across the line whatever tilt is entered: 90.
// @param tilt degrees, as entered
double PolarAngle(int sensorType, double tilt);
