#include "core/solutions/AzimuthSweep.h"

#include "core/common/NumberText.h"

#include <algorithm>
#include <cmath>

std::vector<double> PlanPattern(const std::vector<double>& headings)
{
    std::vector<double> pattern{0.0};
    for (double h : headings) {
        const double turn = std::fmod(std::round(h - headings.front()), 180.0);
        pattern.push_back(turn < 0 ? turn + 180.0 : turn + 0.0);
    }
    std::sort(pattern.begin(), pattern.end());
    pattern.erase(std::unique(pattern.begin(), pattern.end()), pattern.end());
    return pattern;
}

std::string PatternText(const std::vector<double>& pattern)
{
    if (pattern.size() <= 1)
        return "lines";
    if (pattern == kTieLinePattern)
        return "lines with tie-lines across them";
    return FormatC("%zu line directions turned together", pattern.size());
}

namespace {

// The pattern's line directions, each turned into 0..180.
std::vector<double> Directions(const std::vector<double>& pattern, double turn)
{
    std::vector<double> directions;
    for (double p : pattern) {
        const double d = std::fmod(p + turn, 180.0);
        directions.push_back(d < 0 ? d + 180.0 : d + 0.0);
    }
    std::sort(directions.begin(), directions.end());
    directions.erase(std::unique(directions.begin(), directions.end()), directions.end());
    return directions;
}

// The least whole turn, degrees, that lays the pattern's lines on
// themselves: lines and tie-lines at 0 and 90 are the same lines at 90 and
// 180. The search takes lines as a set, each flown both ways, so its answer
// repeats with that period.
int PatternPeriod(const std::vector<double>& pattern)
{
    const std::vector<double> directions = Directions(pattern, 0);
    for (int turn = 1; turn < kSweptAzimuths; ++turn)
        if (kSweptAzimuths % turn == 0 && Directions(pattern, turn) == directions)
            return turn;
    return kSweptAzimuths;
}

} // namespace

std::vector<AzimuthRow> SweepAzimuths(double declination, double inclination, const AzimuthSweepRules& rules)
{
    const double usableSignal = UsableSignal(rules.minAngle);
    const int period = PatternPeriod(rules.pattern);
    std::vector<AzimuthRow> rows;
    rows.reserve(kSweptAzimuths);
    std::vector<SurveyLine> lines;
    for (int azimuth = 0; azimuth < kSweptAzimuths; ++azimuth) {
        if (azimuth >= period) {
            rows.push_back(rows[static_cast<std::size_t>(azimuth - period)]);
            rows.back().azimuth = azimuth;
            continue;
        }
        lines.clear();
        for (double turn : rules.pattern)
            lines.push_back({declination, inclination, azimuth + turn});
        const MountingChoice choice = FindBestMounting(rules.sensorType, lines);
        rows.push_back({azimuth, choice.mounting, choice.worstSignal, choice.worstSignal >= usableSignal,
                        SignalMargin(choice.worstSignal, rules.minAngle)});
    }
    return rows;
}

std::vector<AzimuthRange> UsableRanges(const std::vector<AzimuthRow>& rows)
{
    const int n = static_cast<int>(rows.size());
    const auto usable = [&](int i) { return rows[static_cast<std::size_t>((i % n + n) % n)].usable; };
    std::vector<AzimuthRange> ranges;
    int start = 0;
    while (start < n && usable(start))
        ++start;
    if (start == n)
        return n > 0 ? std::vector<AzimuthRange>{{0, n - 1}} : ranges;
    // From the first unusable azimuth round the whole circle, so that a range
    // that runs past 0 is met once, whole.
    for (int i = start + 1; i <= start + n; ++i) {
        if (!usable(i))
            continue;
        int last = i;
        while (last + 1 < start + n && usable(last + 1))
            ++last;
        ranges.push_back({i % n, last % n});
        i = last;
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const AzimuthRange& a, const AzimuthRange& b) { return a.first < b.first; });
    return ranges;
}

std::string RangesText(const std::vector<AzimuthRange>& ranges, const std::string& unit)
{
    if (ranges.size() == 1 && ranges.front().first == 0 && ranges.front().last == kSweptAzimuths - 1)
        return "any azimuth";
    std::string text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        text += i == 0 ? "" : i + 1 == ranges.size() ? " or " : ", ";
        const AzimuthRange& r = ranges[i];
        text += (r.first == r.last ? FormatC("%d", r.first) : FormatC("%d to %d", r.first, r.last)) + unit;
    }
    return text;
}
