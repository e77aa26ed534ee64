#pragma once
// What the dialog's page windows (the map window, the 3-D view) may ask of
// the dialog. They hold a pointer to this, never to the dialog itself, so
// they build and test without it.

#include <string>

class QPainter;
class QRect;

class CDialogServices
{
public:
    // forView 0: angle = tilt as entered. forView != 0: angle = the polar
    // angle (PolarAngle of core/solutions/Sensor.h). Also the rotation, the
    // survey heading (all degrees) and the sensor type.
    virtual void GetSensorOrientation(int forView, double& angle, double& rotation, double& heading,
                                      int& sensorType) const = 0;
    // A site picked on a map: signed longitude and latitude (east and north
    // positive) and the heading, degrees.
    virtual void SetSiteFromMap(double longitude, double latitude, double heading) = 0;
    // Writes the status line and nothing else; single-byte text (the degree
    // sign is byte 176).
    virtual void SetStatusText(const std::string& text) = 0;
    // Draws the 3-D view's last snapshot into rect; scan lines drawn, or 0.
    virtual int DrawSensorSnapshot(QPainter& painter, const QRect& rect) = 0;
    // Non-zero: draw the 3-D sensor simplified while it is dragged.
    virtual int DrawType() const = 0;

protected:
    ~CDialogServices() = default;
};
