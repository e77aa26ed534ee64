// The solutions loader on any bytes, then the lookups the dialog makes,
// checked against the areas the file itself defines (read here by the
// file's rules): an area found holds the line looked up, a line at the
// middle of any area the file defines finds an area, and a mounting found is
// always finite.
#include "core/common/NumberText.h"
#include "core/solutions/Solutions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

struct Box
{
    double headingMin, headingMax, inclinationMin, inclinationMax;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t begin = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > begin)
            words.push_back(line.substr(begin, i - begin));
    }
    return words;
}

bool WholeNumber(const std::string& word, double& value)
{
    std::size_t end = 0;
    return ScanDouble(word, value, &end) && end == word.size();
}

// The areas the file defines: lines end at a line feed (a carriage return
// before it dropped, anything after a NUL byte ignored); a '#' in the first
// column makes a comment; up to the first line whose first word is
// "[SOLUTIONS]", a name and four numbers define an area (the last number may
// run on into its word), and the first definition of a name counts.
std::map<std::string, Box> FileAreas(const std::string& text)
{
    std::map<std::string, Box> areas;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        at = lf == std::string::npos ? text.size() : lf + 1;
        if (lf != std::string::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line[0] == '#')
            continue;
        const std::vector<std::string> w = Words(line);
        if (!w.empty() && w[0] == "[SOLUTIONS]")
            break;
        Box b{};
        if (w.size() >= 5 && WholeNumber(w[1], b.headingMin) && WholeNumber(w[2], b.headingMax) &&
            WholeNumber(w[3], b.inclinationMin) && ScanDouble(w[4], b.inclinationMax))
            areas.emplace(w[0], b);
    }
    return areas;
}

// A heading folded by steps of 180 into -180..180, and turned end for end
// (0 stays 0).
double Fold(double heading)
{
    while (heading > 180)
        heading -= 180;
    while (heading < -180)
        heading += 180;
    return heading;
}

double Reversed(double heading)
{
    return heading > 0 ? heading - 180 : heading < 0 ? heading + 180 : 0;
}

bool Holds(const Box& b, double heading, double inclination)
{
    if (!(inclination >= b.inclinationMin && inclination <= b.inclinationMax))
        return false;
    const double f = Fold(heading), r = Reversed(f);
    for (double h : {f, r, Reversed(r)})
        if (h >= b.headingMin && h <= b.headingMax)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSolutions solutions;
    std::string error;
    solutions.LoadText(text, error);
    const std::map<std::string, Box> areas = FileAreas(text);

    struct Query
    {
        double heading, inclination;
        bool mustFind;
    };
    std::vector<Query> queries = {{0, 0, false},      {200, 60, false},  {-180, -90, false},
                                  {180, 90, false},   {365, 10, false},  {-725.5, -45, false}};
    // The middle of each area the file defines (where folding and turning
    // the heading cannot lose it: strictly between -180 and 180, not 0).
    for (const auto& [name, b] : areas) {
        const double h = (b.headingMin + b.headingMax) / 2, i = (b.inclinationMin + b.inclinationMax) / 2;
        if (std::isfinite(h) && std::isfinite(i) && h != 0 && std::fabs(h) < 180 && b.headingMin <= h &&
            h <= b.headingMax && b.inclinationMin <= i && i <= b.inclinationMax && queries.size() < 64)
            queries.push_back({h, i, true});
    }

    for (const Query& q : queries) {
        std::string area;
        const bool found = solutions.FindArea(q.heading, q.inclination, area);
        if (q.mustFind && !found)
            __builtin_trap();
        if (found) {
            const auto defined = areas.find(area);
            if (defined == areas.end() || !Holds(defined->second, q.heading, q.inclination))
                __builtin_trap();
        }
        for (const char* name : {"Generic", "Orlan"}) {
            std::string label, note;
            double tilt = 0, rotation = 0;
            int usable = 0;
            if (!solutions.FindSolution(name, q.heading, q.inclination, label, note, tilt, rotation, usable))
                continue;
            // A solution is found only in an area found, and comes from a
            // line of the file: its note is the line's text from the label on.
            if (!found || !std::isfinite(tilt) || !std::isfinite(rotation) || note.rfind(label, 0) != 0 ||
                text.find(note) == std::string::npos)
                __builtin_trap();
        }
    }
    return 0;
}
