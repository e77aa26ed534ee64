#pragma once
// Which way to lay the lines. Where the crew may choose the lines'
// direction, the mounting search (core/solutions/MountingSearch.h) is asked
// once for every whole-degree azimuth, so that the directions a mounting
// serves are known before any line is drawn, and a plan that no mounting
// serves can be told which way it would be served.

#include "core/solutions/MountingSearch.h"
#include "core/solutions/Sensor.h"

#include <string>
#include <vector>

// Line azimuths swept: whole degrees 0..179, each standing for its line
// flown both ways (azimuth and azimuth + 180).
constexpr int kSweptAzimuths = 180;

// What every azimuth of a sweep is asked: the lines laid at it and the rule
// that judges a mounting on them. Whatever else the search is to be told
// (how the platform may pitch, roll and crab) belongs here too: the sweep
// hands it on to each azimuth's search, and the rose states it.
struct AzimuthSweepRules
{
    int sensorType = kGenericSensor;
    // The plan's line directions relative to the swept azimuth, degrees,
    // turned with it as one: {0} lines alone, kTieLinePattern lines with
    // tie-lines across them, or any plan's headings less its first
    // (PlanPattern).
    std::vector<double> pattern{0.0};
    // The dead zones' half-width, degrees: a line is usable when its signal
    // both ways reaches UsableSignal(minAngle).
    double minAngle = 15;
};

// Lines with tie-lines at right angles to them.
inline const std::vector<double> kTieLinePattern{0.0, 90.0};

// A plan's true headings as a pattern turned with its first heading: each
// less the first, in 0..180 (a line is flown both ways) and to the whole
// degree, the sweep's own step, without repeats. {0} for no headings.
// @param headings degrees clockwise from true north
std::vector<double> PlanPattern(const std::vector<double>& headings);

// "lines", "lines with tie-lines across them" or "3 line directions turned
// together".
std::string PatternText(const std::vector<double>& pattern);

struct AzimuthRow
{
    int azimuth = 0;        // of the pattern's first line, degrees 0..179
    Mounting mounting;      // the search's answer for the pattern laid there
    double worstSignal = 0; // over every line of the pattern, both ways
    bool usable = false;    // worstSignal reaches UsableSignal(minAngle)
    double margin = 0;      // SignalMargin(worstSignal, minAngle), degrees
};

// The answer of FindBestMounting (its rule of quality, its tie rule) for the
// pattern laid at each azimuth 0..179 in one field: rows[a] is azimuth a,
// and the same as a plan of those headings gets. A pattern that a turn lays
// on itself (lines and tie-lines: 90 degrees) is searched over one such turn
// only: the search sees the same set of lines beyond it.
// @param declination, inclination the field, degrees
std::vector<AzimuthRow> SweepAzimuths(double declination, double inclination, const AzimuthSweepRules& rules);

// A run of usable azimuths, clockwise from first to last: last < first
// where it runs past 0 (170 to 10 holds 170..179 and 0..10); every azimuth
// is first 0, last 179.
struct AzimuthRange
{
    int first = 0;
    int last = 0;
    bool operator==(const AzimuthRange& o) const { return first == o.first && last == o.last; }
};

// The usable rows as ranges, in order of their first azimuth; a range that
// runs past 0 is one range.
std::vector<AzimuthRange> UsableRanges(const std::vector<AzimuthRow>& rows);

// The ranges as a crew reads them, each closed by unit (" deg", or the
// degree sign): "20 to 70 deg or 110 to 160 deg", one azimuth as "45 deg";
// "any azimuth" for every one, "" for none.
std::string RangesText(const std::vector<AzimuthRange>& ranges, const std::string& unit);
