#pragma once
// Everything the active-zone diagram shows, as one plain value: the window
// fills it from its inputs and the field at the site, tylo-plan from its
// options, both through DiagramOf. The drawing (draw/report/DrawDiagram.h)
// reads nothing else, so every target gets the same picture from the same
// value.

#include "core/common/NumberText.h"
#include "core/field/FieldElements.h"
#include "core/solutions/Sensor.h"

#include <vector>

struct DiagramColour
{
    int red = 0, green = 0, blue = 0;
};

// How the diagram looks, the map window's settings of it: the same on every
// target.
struct DiagramLook
{
    DiagramColour backColour{255, 255, 255};
    DiagramColour ringColour{0, 0, 0};
    DiagramColour signalColour{0, 255, 0};
    DiagramColour surveyColour{255, 0, 0};
    DiagramColour northColour{0, 0, 255};
    DiagramColour emblemColour{220, 220, 220};
    // The spokes of a plan's line directions: apart from the survey line's
    // red, north's blue and the signal's green.
    DiagramColour planColour{160, 0, 160};
    // Sensor-to-field angles drawn as circles, degrees; the second is drawn
    // heavier (15: the limit of a usable signal).
    std::vector<double> circleAngles{10, 15, 20, 25, 30, 35, 45};
    double tickStep = 15.0;     // degrees between ring ticks
    double marginPercent = 5.0; // of the diagram's width
};

// Samples of the signal around the compass, one a degree.
constexpr int kDiagramSignalCount = 360;

struct DiagramInputs
{
    // The survey: signed site (east and north positive) and the true heading
    // of its lines, degrees.
    double longitude = 0;
    double latitude = 0;
    double heading = 0;

    // Earth's field at the site in single precision, as the window takes it
    // (PointField); fieldKnown is false when it could not be computed, and
    // then neither the field's values nor anything drawn from them is shown.
    FieldElementsF field;
    bool fieldKnown = false;

    // The sensor as entered: its type, tilt and rotation, degrees.
    int sensorType = kGenericSensor;
    double tilt = 0;
    double rotation = 0;

    // Relative signal per survey bearing: signal[i] belongs to the bearing
    // i * 360 / signal.size() degrees. Empty: no plot.
    std::vector<double> signal;

    // The axes an open survey plan's lines run on, whole degrees 0..179
    // (core/survey/PlanHeadings.h), each drawn as a spoke through the centre.
    // Empty: no plan, and nothing of one drawn.
    std::vector<int> planAxes;

    // How it looks; the degree sign of its texts.
    DiagramLook look;
    char degreeSign = kDegreeSign;

    // Width over height of the 3-D view's page, for the sensor picture of the
    // printed form; 0 when there is none.
    float sensorPictureAspect = 0;
};

// A survey line as the diagram shows it: the signed site (east and north
// positive), the true heading of the line and the sensor as entered, its
// tilt and rotation, all degrees.
struct DiagramSurvey
{
    double longitude = 0;
    double latitude = 0;
    double heading = 0;
    int sensorType = kGenericSensor;
    double tilt = 0;
    double rotation = 0;
};

// The diagram's signal: count samples of ComputeSignal
// (core/solutions/SignalModel.h) around the compass, 360 / count degrees
// apart, for a sensor at polarAngle and rotation in the field; writes the
// signal model's trace line.
// @param polarAngle, rotation degrees (PolarAngle of core/solutions/Sensor.h)
std::vector<double> DiagramSignal(const FieldElementsF& field, double polarAngle, double rotation,
                                  int count = kDiagramSignalCount);

// What the diagram of a survey shows, in the default look: the survey, the
// field at its site (nullptr: not known, so neither shown) and the given
// signal.
DiagramInputs DiagramOf(const DiagramSurvey& survey, const FieldElementsF* field,
                        std::vector<double> signal);

// The same with the signal of the survey's mounting in the field
// (DiagramSignal at the PolarAngle of its type and tilt).
DiagramInputs DiagramOf(const DiagramSurvey& survey, const FieldElementsF& field);
