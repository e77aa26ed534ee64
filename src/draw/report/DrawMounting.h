#pragma once
// Pictures of a sensor mounting as a crew sets it: the sensor seen from the
// side, where its tilt shows, and seen from behind, where its rotation
// shows, each with the direction of travel. One function draws them from a
// plain value, for the manual and for any page that shows a crew which way
// to turn the sensor; the axis comes from SensorAxisOf (core/solutions/Sensor.h),
// the rule the signal model and the 3-D view follow.

#include "core/solutions/Sensor.h"

class QPainter;
class QRect;

enum class MountingView
{
    // Seen from the right-hand side, the direction of travel to the right:
    // the sensor tilted in the vertical plane of the line, before the
    // mounting is rotated, so the angle drawn is the tilt itself.
    Side,
    // Seen from behind, the direction of travel away from the eye: the whole
    // mounting, whose axis leans from the vertical by the rotation itself.
    Rear,
};

struct MountingPicture
{
    int sensorType = kGenericSensor;
    double tilt = 0;     // degrees, as entered (a one-axis sensor has none)
    double rotation = 0; // degrees, as entered
    MountingView view = MountingView::Side;
};

// Draws the picture over the whole of rect, white under it: a title naming
// the angle, how it is seen and where the sensor's lower end lies, the
// vertical, the sensor (its body and the line of its axis) with the angle
// from the vertical to its lower end, and the direction of travel. Sizes
// follow the smaller side of rect (about 300 pixels suit a page). Needs a
// QGuiApplication for its font.
void DrawMountingPicture(QPainter& painter, const QRect& rect, const MountingPicture& picture);
