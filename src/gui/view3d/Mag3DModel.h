#pragma once
// The sensor scene of the 3-D view: three labelled axes (Forward, Right, Down),
// the cylindrical sensor body turned by the user's rotation and tilt, and a
// thin line continuing the sensor's axis beyond both ends of the body.
//
// The model owns the scene's constants and draws with immediate-mode OpenGL
// 1.1 and GLU into whatever context is current; the view (CMag3DView) owns the
// context. Scene units: the view places the origin 5 units in front of the eye
// and scales the scene by 1.25. Angles are degrees.
//
// Axis frame in model coordinates: Forward = -X, Right = -Z, Down = -Y.

#include "gui/view3d/OutlineFont.h"

#include <cstdint>

// A rotation of `angle` degrees (counter-clockwise seen from the axis' tip)
// about the unit axis (x, y, z).
struct AxisTurn
{
    double angle = 0, x = 0, y = 0, z = 1;
};

// The turn that lays the body (drawn along +Z) onto the sensor axis v, with
// +Z going onto -v. The axis (-vy, vx, 0) is normalised here in double
// precision; when it vanishes (v exactly along Z) it is taken as +X, so a
// sensor axis of exactly +Z still gets a proper half turn.
AxisTurn BodyTurn(double vx, double vy, double vz);

class CMag3DModel
{
public:
    CMag3DModel();
    virtual ~CMag3DModel();

    // Sets the sensor axis from the user's rotation `decl` and the polar angle
    // `incl` (90 - tilt; 90 for the one-axis sensor), both in degrees, as
    // AxisAtPolarAngle (core/solutions/Sensor.h) gives it to the signal model, and
    // writes the trace line "decl=%lf incl=%lf".
    void SetSensorDirection(double decl, double incl);
    // One-time rendering state and the texture load; needs the context current
    // and m_fontListBase set. Returns the texture's name, 0 without one.
    std::uint32_t PrepareGl();
    // Draws the scene with the current modelview matrix.
    void Draw();

    // The sensor axis as (X, Y, Z) components.
    double AxisX() const { return m_sensorAxis[0]; }
    double AxisY() const { return m_sensorAxis[2]; }
    double AxisZ() const { return m_sensorAxis[1]; }

    float m_origin[3];
    float m_axisLength[3];    // Forward, Right, Down; arrow head included
    int m_axisColour[3][3];   // Forward, Right, Down; R, G, B 0..255
    int m_bodyColour[3];      // the body's colour where there is no texture
    int m_axisLineColour[3];
    float m_axisLineLength;
    float m_arrowHeadLength;
    float m_arrowShaftRadius;
    double m_sensorAxis[3];   // unit vector, -SensorAxis in model coordinates, stored as X, Z, Y
    float m_bodyRadius;
    float m_bodyLength;
    int m_fullDetail;         // 0 while a drag is drawn simplified
    std::uint32_t m_fontListBase; // first of the 255 label-font display lists
    GlyphMetricsFloat m_glyphMetrics[kOutlineGlyphCount];
};
