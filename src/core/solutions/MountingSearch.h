#pragma once
// One mounting for a whole survey plan: the sensor's tilt and rotation that
// keep every line of the plan, each flown both ways, as far from the sensor's
// dead zones as any mounting can.

#include "core/solutions/Mounting.h"
#include "core/solutions/PlatformAttitude.h"
#include "core/solutions/SignalModel.h"

#include <functional>
#include <vector>

// The finest step of the mountings a search reports, degrees: finer than a
// crew sets a mount. Every lattice a search looks at is made of whole
// multiples of it.
constexpr double kMountingStep = 0.1;

// The mountings a search may choose from: every tilt and every rotation that
// is a whole multiple of `step` within its range, degrees. The default is
// the free search on the finest step. A mounting and the one with its tilt
// negated and its rotation turned by 180 degrees hold the same axis end for
// end, which the signal does not see, and the first is the plainer whenever
// its rotation lies within -90..90: so for a range of tilts symmetric about
// 0 and a step that divides 180, rotations -90..90 hold the best and the
// plainest of -180..180.
//
// A mounting is judged by its worst signal over the platform's attitudes in
// `attitude` (level by default): every direction of the field given to the
// search is met at every attitude of the box, the box's inside included.
struct MountingLattice
{
    double step = kMountingStep;                // a whole multiple of kMountingStep
    double tiltMin = -90, tiltMax = 90;         // within -90..90
    double rotationMin = -90, rotationMax = 90; // within -180..180
    AttitudeBox attitude;                       // ValidAttitudeBox
};

// The lattice of every mounting whose tilt and rotation are whole multiples
// of `step` (a whole multiple of kMountingStep, degrees), each mounting's
// axis once: rotations -90..90 where the step divides 180, else -180..180.
MountingLattice MountLattice(double step, const AttitudeBox& attitude = {});

// Whether the lattice holds mountings and keeps the limits above.
bool ValidLattice(const MountingLattice& lattice);

// The rule of quality every search keeps, whatever its lattice and its
// field directions:
// - the worst signal of its answer lies within kSearchTolerance of the best
//   that any mounting of the lattice reaches;
// - the best it found lies within kSearchClearance degrees of clearance of
//   that best (asin(signal) / 2, how far the worst direction keeps from the
//   dead zones: SignalMargin before the minimum angle is taken off), which
//   near a signal of 1, where the signal hardly moves, is far closer;
// - among the mountings whose worst signal lies within kEqualSignal of the
//   best it found, the answer is the plainest (PlainerMounting);
// - on a lattice of kExactLatticeStep or coarser (a mount's detents), the
//   best it found is the lattice's best, exactly.
// Worst signals within kEqualSignal of each other count as equally good:
// the difference is far below what the field model, a mount's setting or
// the platform's motion decide, while the mountings that reach them may lie
// far apart (mirror images, rings of equal mountings), and which of them a
// search met first would otherwise decide.
constexpr double kSearchTolerance = 0.005;
constexpr double kSearchClearance = 0.1;
constexpr double kEqualSignal = 0.001;
constexpr double kExactLatticeStep = 1.0;

// The rule that picks one answer among equally good mountings: the plainer
// one has the smaller |tilt| + |rotation|; on a tie, a tilt of 0 or more;
// then a rotation of 0 or more; then the smaller |tilt|. No two mountings of
// the kMountingStep lattice tie.
// @return whether a is plainer than b; both on the kMountingStep lattice
bool PlainerMounting(const Mounting& a, const Mounting& b);

// The field directions the sensor meets on survey lines, each flown out and
// back (FieldInLineFrame and its Reversed, core/solutions/SignalModel.h). A heading and
// its reverse give the same two directions, to the last bit.
std::vector<FieldDirection> LineDirections(const std::vector<SurveyLine>& lines);

// The lowest signal over the field directions, SignalAt the mounting's
// SensorAxisOf (core/solutions/Sensor.h); 1 for none.
// @param sensorType kGenericSensor or kOrlanSensor
double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<FieldDirection>& directions);
// The same over the platform's attitudes in the box (LowestSignal,
// core/solutions/PlatformAttitude.h).
double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<FieldDirection>& directions,
                   const AttitudeBox& attitude);

// The lowest signal over every line, each flown out and back: the
// SignalOnLine (core/solutions/SignalModel.h) of the mounting's SensorAxisOf at each
// line's field and heading. 1 for no lines.
double WorstSignal(int sensorType, const Mounting& mounting, const std::vector<SurveyLine>& lines);

struct MountingChoice
{
    Mounting mounting;      // on the lattice; a one-axis sensor's tilt is 0
    double worstSignal = 0; // WorstSignal of the mounting
    double bestFound = 0;   // the highest worst signal the search met
};

// Told now and then what share of its work a search has done, 0 to 1: a
// long search can show it, and stop by throwing, which leaves the search
// without a trace.
using SearchProgress = std::function<void(double share)>;

// The answer for a set of field directions on a lattice, by the rule of
// quality above. The directions count as a set: in any order, repeated, or
// turned end for end they give the same mounting. A one-axis sensor turns by
// its rotation only: its tilt is 0 whatever the lattice's tilts.
//
// A branch-and-bound search over boxes of lattice mountings, whose cost
// grows with the number of directions by far less than in proportion. The
// directions, each kept once, are held in a tree of boxes around them, so
// that the worst signal at a mounting costs a descent to the directions
// nearest its axis and nearest the plane across it, and stops as soon as it
// has shown what it was asked. Within a box of mountings every axis lies
// within some angle of the axis at its centre, the angle between the field
// and the axis moves by no more, and so the worst signal in the box is
// bounded from its value at the centre; and since the plane across any of
// those axes meets the plane across the centre's, and the level circle, the
// directions crowding near either bound it too, which is what stops a plan
// of lines all over the world, or of lines at every heading where the field
// is level, from being searched mounting by mounting. A first pass opens the
// boxes of the highest bounds until none could beat the best found by more
// than the rule allows (by nothing on a coarse lattice); a second opens boxes
// plainest first and stops at the first single mounting within kEqualSignal
// of that best.
// @param sensorType kGenericSensor or kOrlanSensor
// @param lattice ValidLattice; std::invalid_argument otherwise
// @param progress called every few milliseconds of work, if given
MountingChoice SearchMounting(int sensorType, const std::vector<FieldDirection>& directions,
                              const MountingLattice& lattice = {}, const SearchProgress& progress = {});

// The answer for a survey: SearchMounting of the lines' directions on the
// free lattice, its worst signal over the lines as given. The lines count
// as a set of lines each flown both ways: in any order, reversed or
// repeated they give the same mounting.
MountingChoice FindBestMounting(int sensorType, const std::vector<SurveyLine>& lines,
                                const SearchProgress& progress = {});
// The same on any lattice (a mount's steps, MountLattice) and over its
// attitude box: the worst signal over the lines as given, at every attitude.
MountingChoice FindBestMounting(int sensorType, const std::vector<SurveyLine>& lines, const MountingLattice& lattice,
                                const SearchProgress& progress = {});
