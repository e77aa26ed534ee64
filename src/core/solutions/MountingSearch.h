#pragma once
// One mounting for a whole survey plan: the sensor's tilt and rotation that
// keep every line of the plan, each flown both ways, as far from the sensor's
// dead zones as any mounting can.

#include <vector>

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

// The step of the mountings the search reports, degrees: finer than a crew
// sets a mount, and fine enough that the best mounting on it loses at most
// 0.0035 of signal to the best of all.
constexpr double kMountingStep = 0.1;

// The lowest signal over every line, each flown out and back: the
// SignalOnLine (core/solutions/SignalModel.h) of the mounting's SensorAxisOf
// (core/solutions/Sensor.h) at each line's field and heading. 1 for no lines.
// @param sensorType kGenericSensor or kOrlanSensor
double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<SurveyLine>& lines);

struct MountingChoice
{
    Mounting mounting;      // tilt -90..90, rotation -90..90; a one-axis sensor's tilt is 0
    double worstSignal = 0; // WorstSignal of the mounting over the lines as given
};

// Worst signals this close to the best found are equally good: the
// difference is far below what the field model, a mount's setting or the
// platform's motion decide, while the mountings that reach them may lie far
// apart (mirror images, rings of equal mountings), and which of them a
// search met first would otherwise depend on the order of the lines.
constexpr double kEqualSignal = 0.001;

// The rule that picks one answer among equally good mountings: the plainer
// one has the smaller |tilt| + |rotation|; on a tie, a tilt of 0 or more;
// then a rotation of 0 or more; then the smaller |tilt|. No two mountings of
// the kMountingStep lattice tie.
// @return whether a is plainer than b; both on the kMountingStep lattice
bool PlainerMounting(const Mounting& a, const Mounting& b);

// The answer for a survey: among the mountings of the kMountingStep lattice
// whose worst signal over the lines lies within kEqualSignal of the best
// there, the plainest (PlainerMounting). Every axis is reached (a mounting
// and the one with tilt negated and rotation turned by 180 degrees hold the
// same axis end for end, which the signal does not see, so rotations
// -90..90 suffice); a one-axis sensor turns by its rotation only. The lines
// count as a set of lines each flown both ways: in any order, reversed or
// repeated they give the same mounting.
//
// A branch-and-bound search: the axis turns by at most
// |d tilt| + cos(tilt) |d rotation| within a box of mountings, the angle B
// between field and axis by no more, and so the worst signal |sin 2B| in the
// box is bounded from its value at the box's centre. Boxes that cannot beat
// the best mounting found are dropped; the rest are halved down to single
// mountings, so the best is the lattice's best, not an estimate. A second
// pass opens boxes plainest first and stops at the first single mounting
// within kEqualSignal of it.
MountingChoice FindBestMounting(int sensorType, const std::vector<SurveyLine>& lines);

// The signal at which the field stays minAngle degrees clear of the sensor
// axis and of the plane across it: sin(2 minAngle).
// @param minAngle degrees
double UsableSignal(double minAngle);

// How far the field may turn, degrees, before a line of signal s comes within
// minAngle of the axis or of the plane across it: asin(s)/2 - minAngle,
// negative when it already lies within.
double SignalMargin(double signal, double minAngle);
