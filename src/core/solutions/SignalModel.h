#pragma once
// Relative signal of a cesium sensor for every survey direction.

#include "core/solutions/Sensor.h"

// How far, degrees, the field must stay from the sensor's axis and from the
// plane across it for a usable signal, unless a crew asks for another
// margin: tylo-plan's --min-angle and the window's plans.
constexpr double kDefaultMinAngle = 15.0;

// Fills count values; values[i] belongs to the survey bearing i * step degrees
// clockwise from geographic north and lies in 0..1: |sin 2B|, B the angle
// between the field and the sensor axis, so 1 at 45 degrees and 0 along the
// axis or across it. Writes the trace line "d_mag=... i_mag=... dip=... rot=...".
// @param declination, inclination field at the site, degrees
// @param polarAngle angle between the sensor axis and the survey direction,
//        degrees (PolarAngle() of core/solutions/Sensor.h)
// @param rotation sensor rotation about the survey direction, degrees
// @param step degrees between samples
// @param values receives count values; nothing is written when count < 1
void ComputeSignal(double declination, double inclination, double polarAngle, double rotation,
                   double step, double* values, int count);

// The signal on one survey line, flown out along its bearing and back.
struct LineSignal
{
    double forward = 0; // on the bearing
    double reverse = 0; // on the bearing + 180
    double Worst() const { return forward < reverse ? forward : reverse; }
};

// The same values ComputeSignal gives at `bearing` and `bearing + 180`, for
// one line, without the trace line.
// @param declination, inclination field at the site, degrees
// @param polarAngle, rotation the sensor's mounting, degrees
// @param bearing true heading of the line, degrees clockwise from north
LineSignal SignalOnLine(double declination, double inclination, double polarAngle, double rotation,
                        double bearing);
// As above, for the sensor axis of a mounting (SensorAxisOf).
LineSignal SignalOnLine(double declination, double inclination, const SensorAxis& axis, double bearing);
