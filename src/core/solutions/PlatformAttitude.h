#pragma once
// The survey platform's attitude, and the signal a mounting keeps while the
// platform pitches, rolls and crabs within a range of attitudes: the one
// place that says which way the platform turns the sensor.

#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"

// One angle of the attitude, degrees, from min to max.
struct AttitudeRange
{
    double min = 0;
    double max = 0;
};

// The platform's attitude relative to the level line frame (forward along
// the line, right, down), degrees:
// - pitch: the nose up positive;
// - roll: the right side down positive;
// - yaw: the nose right of the line positive (the crab angle).
struct PlatformAttitude
{
    double pitch = 0;
    double roll = 0;
    double yaw = 0;
};

// The attitudes a platform takes on a line, relative to its own nose: on the
// way back it is turned 180 degrees about the vertical and takes the same
// ranges. All zero: level flight straight along the line.
struct AttitudeBox
{
    AttitudeRange pitch, roll, yaw;

    bool Level() const
    {
        return pitch.min == 0 && pitch.max == 0 && roll.min == 0 && roll.max == 0 && yaw.min == 0 && yaw.max == 0;
    }
};

// Finite ranges with min <= max, pitch within -90..90, roll and yaw within
// -180..180.
bool ValidAttitudeBox(const AttitudeBox& box);

// The mounted sensor's axis in the line frame when the platform takes the
// attitude: Rz(yaw) Ry(pitch) Rx(roll) applied to the axis as mounted (the
// aerospace z-y-x order, active rotations). A positive roll swings the
// axis's lower end to the left, the opposite way to a positive rotation of
// the mounting (SensorAxisOf).
SensorAxis OnPlatform(const SensorAxis& mounted, const PlatformAttitude& attitude);

// The lowest signal (SignalAt) of the mounted axis where the field meets the
// platform as `lineField` (FieldInLineFrame: level, straight along the line)
// over every attitude of the box, the inside included: the field may pass
// through a dead zone where no corner of the box shows one. Exact to about
// 1e-8 and never below the lowest (where the field meets the axis itself
// inside the box, some value near 0); when it is below `floor` it may stop
// early with any value between the lowest and floor.
// @param crossing if given, receives where the field crosses the plane
//        across the axis within the box (a signal of 0) how far, radians,
//        the axis may turn with the field still crossing it (a bound from
//        below); else 0
// @param ceiling when the lowest is known to be this or more, it may stop
//        early with any value between it and the lowest signal of the
//        attitudes it met (so at or above the lowest)
double LowestSignal(const FieldDirection& lineField, const SensorAxis& mounted, const AttitudeBox& box,
                    double floor = -1.0, double* crossing = nullptr, double ceiling = 2.0);

// SignalOnLine (core/solutions/SignalModel.h) over the box: the lowest signal on the
// bearing and on the way back.
LineSignal SignalOnLine(double declination, double inclination, const SensorAxis& mounted, double bearing,
                        const AttitudeBox& box);

// How far, radians, the field's direction relative to the mounting can move
// from where it lies at the box's centre: no more than the sum of the three
// half-ranges (each turn moves a vector by no more than its angle), at most
// a half turn.
double AttitudeSpread(const AttitudeBox& box);

// The attitude at the box's centre.
PlatformAttitude CentreOf(const AttitudeBox& box);

// The field's direction relative to the mounting, in the frame the mounted
// axis is given in, when the platform takes the attitude: the transpose of
// OnPlatform's rotation applied to the field in the line frame.
FieldDirection InMountingFrame(const FieldDirection& lineField, const PlatformAttitude& attitude);
