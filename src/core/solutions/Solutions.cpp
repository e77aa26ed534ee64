#include "core/solutions/Solutions.h"

#include "core/common/NumberText.h"
#include "core/common/Trace.h"
#include "core/platform/Platform.h"

#include <cmath>

// The file is read the way the C library's line and word functions read it:
// lines end at a line feed (a carriage return before it is dropped, as text
// mode does), a line's text ends at a NUL byte, words are separated by the C
// locale's white space. Unlike fixed buffers, no line or word is too long.
//
// Numeric fields are read word by word: a field is a number only when the
// whole word is one. A scanf-style read of "1.5" as the usable field would
// take 1 and then read ".5" as the rotation, shifting every later field; a
// word-by-word read skips that line instead, as it skips "12abc". Only after
// the last number of an area line is there nothing left to shift: there,
// as the C library reads it, "90;" is 90.
//
// A tilt or rotation that is not finite ("nan", "1e999") would reach the
// sensor and the settings file; its line is skipped like any other line that
// cannot be read.

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class LineReader
{
public:
    explicit LineReader(const std::string& text) : m_text(text) {}

    bool Next(std::string& line)
    {
        if (m_pos >= m_text.size())
            return false;
        const std::size_t lf = m_text.find('\n', m_pos);
        const std::size_t end = lf == std::string::npos ? m_text.size() : lf;
        line.assign(m_text, m_pos, end - m_pos);
        m_pos = lf == std::string::npos ? m_text.size() : lf + 1;
        if (lf != std::string::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul);
        return true;
    }

private:
    const std::string& m_text;
    std::size_t m_pos = 0;
};

// The first few words of a line, as offsets into it.
class Words
{
public:
    static constexpr int kMax = 5;

    explicit Words(const std::string& line) : m_line(line)
    {
        std::size_t i = 0;
        while (m_count < kMax) {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            if (i == line.size())
                break;
            const std::size_t begin = i;
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            m_begin[m_count] = begin;
            m_end[m_count] = i;
            ++m_count;
        }
    }

    int Count() const { return m_count; }
    std::size_t Begin(int i) const { return m_begin[i]; }
    std::string Text(int i) const { return m_line.substr(m_begin[i], m_end[i] - m_begin[i]); }

    bool Double(int i, double& value) const { return Whole(i, value, ScanDouble); }
    // A number that is finite and the whole word.
    bool FiniteDouble(int i, double& value) const
    {
        double v = 0;
        if (!Double(i, v) || !std::isfinite(v))
            return false;
        value = v;
        return true;
    }
    // A number at the start of the word; what follows it is ignored.
    bool LeadingDouble(int i, double& value) const { return ScanDouble(Text(i), value); }
    bool Int(int i, int& value) const { return Whole(i, value, ScanInt); }

    // A number that is the whole word; value untouched otherwise.
    template <typename T>
    bool Whole(int i, T& value, bool (*scan)(const std::string&, T&, std::size_t*)) const
    {
        const std::string word = Text(i);
        std::size_t end = 0;
        T v{};
        if (!scan(word, v, &end) || end != word.size())
            return false;
        value = v;
        return true;
    }

private:
    const std::string& m_line;
    int m_count = 0;
    std::size_t m_begin[kMax] = {};
    std::size_t m_end[kMax] = {};
};

// Only a number sign in the very first column makes a comment.
bool IsComment(const std::string& line)
{
    return !line.empty() && line[0] == '#';
}

// Folds by steps of 180 into -180..180: above 180 into (0, 180], below -180
// into [-180, 0). fmod gives exactly what repeated steps give, without an
// endless loop for huge or infinite headings (those become NaN and match
// nothing).
double FoldHeading(double heading)
{
    if (heading > 180) {
        const double m = std::fmod(heading, 180.0);
        return m == 0 ? 180.0 : m;
    }
    if (heading < -180) {
        const double m = std::fmod(heading, 180.0);
        return m == 0 ? -180.0 : m;
    }
    return heading;
}

bool Within(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

CSolutions::CSolutions()
    : m_areasWord("[AREAS]"), m_solutionsWord("[SOLUTIONS]"), m_magnetometerWord("Magnetometer:"),
      m_noSolutionWord("[NOSOLUTION]")
{
}

int CSolutions::Load(const std::string& path, std::string& error, std::string* why)
{
    std::string text;
    if (ReadFileBytes(path, text, kMaxFileBytes, why) != FileRead::Read) {
        error = "CSolutions: Can not open file " + path;
        return -1;
    }
    return LoadText(text, error, why);
}

int CSolutions::LoadText(const std::string& text, std::string& error, std::string* why)
{
    m_areas.clear();
    m_solutionEntries.clear();

    LineReader lines(text);
    std::string line;

    // Areas. The "[AREAS]" line is a convention only: every line that is not
    // an area line is skipped, that one too.
    bool solutionsFound = false;
    while (lines.Next(line)) {
        if (IsComment(line))
            continue;
        const Words words(line);
        if (words.Count() >= 1 && words.Text(0) == m_solutionsWord) {
            solutionsFound = true;
            break;
        }
        SolutionArea area;
        if (words.Count() < 5 || !words.Double(1, area.headingMin) || !words.Double(2, area.headingMax) ||
            !words.Double(3, area.inclinationMin) || !words.LeadingDouble(4, area.inclinationMax))
            continue;
        m_areas.emplace(words.Text(0), area); // the first definition counts
    }
    if (!solutionsFound) {
        error = "CSolutions: " + m_areasWord + " section incomplete";
        if (why)
            *why = "no " + m_solutionsWord + " line after the areas";
        return -1;
    }

    // Solutions. A solution line before any magnetometer line has no name to
    // form its key with and is skipped.
    std::string magnetometer;
    bool haveMagnetometer = false;
    bool noSolutionFound = false;
    while (lines.Next(line)) {
        if (IsComment(line))
            continue;
        const Words words(line);
        if (words.Count() == 0)
            continue;
        const std::string first = words.Text(0);
        if (first == m_noSolutionWord) {
            noSolutionFound = true;
            break;
        }
        if (first == m_magnetometerWord) {
            if (words.Count() >= 2) {
                magnetometer = words.Text(1);
                haveMagnetometer = true;
            }
            continue;
        }
        SolutionEntry entry;
        if (!haveMagnetometer || words.Count() < 5 || !words.Int(1, entry.usable) ||
            !words.FiniteDouble(2, entry.rotation) || !words.FiniteDouble(3, entry.tilt))
            continue;
        entry.label = words.Text(4);
        const std::size_t noteBegin = words.Begin(4);
        const std::size_t cr = line.find('\r', noteBegin);
        entry.note = line.substr(noteBegin, cr == std::string::npos ? std::string::npos : cr - noteBegin);
        // The area need not be defined: no check is made, and a solution
        // for an undefined area is simply never found. The first key counts.
        m_solutionEntries.emplace(magnetometer + " " + first, std::move(entry));
    }

    // The no-solution text: the first word of the first line that has one.
    if (noSolutionFound) {
        while (lines.Next(line)) {
            if (IsComment(line))
                continue;
            const Words words(line);
            if (words.Count() >= 1) {
                m_noSolutionText = words.Text(0);
                break;
            }
        }
    }

    error.clear();
    return 0;
}

bool CSolutions::FindArea(double heading, double inclination, std::string& area) const
{
    // One running heading for the whole walk: an area that holds the
    // inclination but misses the heading leaves it reversed for the next
    // area. A heading of 0 is never reversed; 180 and -180 turn into 0.
    double running = FoldHeading(heading);
    for (const auto& [name, box] : m_areas) {
        if (!Within(inclination, box.inclinationMin, box.inclinationMax))
            continue;
        if (Within(running, box.headingMin, box.headingMax)) {
            area = name;
            return true;
        }
        if (running > 0)
            running -= 180;
        else if (running < 0)
            running += 180;
        if (Within(running, box.headingMin, box.headingMax)) {
            area = name;
            return true;
        }
    }
    return false;
}

bool CSolutions::FindSolution(const std::string& magnetometer, double heading, double inclination,
                              std::string& label, std::string& note, double& tilt, double& rotation,
                              int& usable) const
{
    label = m_noSolutionText;
    Trace("Heading=%lf\n", heading);
    std::string area;
    if (!FindArea(heading, inclination, area))
        return false;
    const std::string key = magnetometer + " " + area;
    Trace("Key: %s\n", key.c_str());
    const auto it = m_solutionEntries.find(key);
    if (it == m_solutionEntries.end())
        return false;
    const SolutionEntry& entry = it->second;
    label = entry.label;
    note = entry.note;
    tilt = entry.tilt;
    rotation = entry.rotation;
    usable = entry.usable;
    return true;
}
