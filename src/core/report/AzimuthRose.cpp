#include "core/report/AzimuthRose.h"

#include "core/solutions/Sensor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// How far towards the usable colour the nearest miss goes.
constexpr double kNearestMissShade = 0.5;

int Mix(int from, int to, double share)
{
    return static_cast<int>(std::lround(from + (to - from) * share));
}

} // namespace

AzimuthRoseTexts RoseTexts(const AzimuthRoseInputs& in)
{
    const char d = in.degreeSign;
    AzimuthRoseTexts t;
    const char* sensor = SensorName(in.rules.sensorType);
    t.title = "Line azimuths at " + HemisphereText(in.longitude, d, 'E', 'W') + " " +
              HemisphereText(in.latitude, d, 'N', 'S');
    t.conditions = std::string(sensor ? sensor : "Unknown") + FormatC(" sensor, field of %.2f, level flight", in.year);
    t.lines = PatternText(in.rules.pattern) + ", each flown both ways";
    t.lines[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t.lines[0])));
    const std::string unit(1, d);
    const std::vector<AzimuthRange> ranges = UsableRanges(in.rows);
    if (ranges.empty())
        t.usable = "No line azimuth is usable: no mounting keeps the field clear of the dead zones";
    else if (ranges.size() == 1 && ranges.front().first == 0 && ranges.front().last == kSweptAzimuths - 1)
        t.usable = "Every line azimuth is usable";
    else
        t.usable = "Usable line azimuths: " + RangesText(ranges, unit) + ", and their reverses";
    t.scale = "Worst signal of the best mounting, over the lines both ways";
    t.threshold = FormatC("usable from %.2f: the field %g%c clear of the dead zones", UsableSignal(in.rules.minAngle),
                          in.rules.minAngle, d);
    t.north = FormatC("Magnetic north: %.2f%c", in.declination, d);
    return t;
}

namespace {

DiagramColour Shade(const AzimuthRoseInputs& in, double worstSignal, bool usable)
{
    const DiagramColour& green = in.look.signalColour;
    if (usable)
        return green;
    const DiagramColour& white = in.look.backColour;
    // Not usable means below the usable signal, which is then above 0.
    const double share = kNearestMissShade * std::clamp(worstSignal / UsableSignal(in.rules.minAngle), 0.0, 1.0);
    return {Mix(white.red, green.red, share), Mix(white.green, green.green, share), Mix(white.blue, green.blue, share)};
}

} // namespace

DiagramColour SignalColour(const AzimuthRoseInputs& in, double worstSignal)
{
    return Shade(in, worstSignal, worstSignal >= UsableSignal(in.rules.minAngle));
}

DiagramColour AzimuthColour(const AzimuthRoseInputs& in, const AzimuthRow& row)
{
    return Shade(in, row.worstSignal, row.usable);
}
