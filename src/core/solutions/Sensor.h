#pragma once
// The sensor types Tylo plans for, and where each one's mounting puts its
// axis: the one place that says which way tilt and rotation turn the sensor.
// The signal model, the mounting search, the 3-D view and the drawings of a
// mounting all take the axis from here.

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

// The sensor axis as a unit vector in the frame of the survey platform:
// forward (the direction of travel), right (of the direction of travel) and
// down, a right-handed frame. The axis is a line; this vector points to its
// lower end whenever the mounting keeps that end below the upper one (tilt
// and rotation within -90..90).
struct SensorAxis
{
    double forward = 0;
    double right = 0;
    double down = 1;
};

// The axis at polarAngle from forward, turned by rotation about forward:
// (cos p, sin p sin r, sin p cos r). Upright (down) for p = 90, r = 0.
// @param polarAngle, rotation degrees
SensorAxis AxisAtPolarAngle(double polarAngle, double rotation);

// The axis of a mounting as entered: AxisAtPolarAngle(PolarAngle(type, tilt),
// rotation), which is (sin t, sin r cos t, cos r cos t). The sensor is first
// tilted in the vertical plane of the line, then the whole mounting turned
// about the line's direction:
// - a positive tilt puts the lower end ahead of the upper one, towards the
//   direction of travel; a negative tilt puts it behind;
// - a positive rotation swings the lower end to the right of the direction
//   of travel, a negative one to the left.
// Seen from behind, the axis leans from the vertical by the rotation itself.
// @param tilt, rotation degrees
SensorAxis SensorAxisOf(int sensorType, double tilt, double rotation);
