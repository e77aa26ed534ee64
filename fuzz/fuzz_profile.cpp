// The settings file on any bytes: read it, save the inputs into it, read it
// again. The second read must give back exactly what was saved (numbers as
// written with two decimals), whatever else the file held; and everything
// the program does not own (unknown keys and sections, comments, blank
// lines, their order, every line's end, a byte order mark) must come back
// byte for byte, with only the program's own key lines changed after their
// '=' and its missing keys and sections added.
#include "core/app/Settings.h"
#include "core/common/NumberText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        // tmpfs where there is one: the save flushes the file to disk, which
        // would slow the fuzzer down tenfold on a real disk.
        char shm[] = "/dev/shm/tylo-fuzz-profile-XXXXXX";
        char tmp[] = "/tmp/tylo-fuzz-profile-XXXXXX";
        const char* name = mkdtemp(shm) ? shm : mkdtemp(tmp);
        if (!name)
            std::abort();
        return std::string(name);
    }();
    return folder;
}

double AsSaved(double value)
{
    double back = 0;
    if (!ScanDouble(FormatC("%.2lf", value), back))
        std::abort();
    return back;
}

bool Same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

struct Line
{
    std::string text, end;
};

// Lines as a settings file has them: "\r\n", "\n" and a lone "\r" end one.
std::vector<Line> SplitLines(const std::string& bytes)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t stop = at;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        const std::size_t endLength = stop == bytes.size() ? 0 : bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({bytes.substr(at, stop - at), bytes.substr(stop, endLength)});
        at = stop + endLength;
    }
    return lines;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\v\f\x1a";
    const std::size_t first = text.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

const char* const kKeys[] = {"HEADING", "LONGITUDE", "LATITUDE", "TYPE", "ROTATION", "TILT", "DRAW TYPE"};
const char* const kSections[] = {"[SURVEY PARAMETERS]", "[SENSOR PARAMETERS]", "[OPENGL]"};

// A line that names one of the program's keys before its '=': the program
// may rewrite what follows the '='.
bool NamesAKey(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string key = Upper(Trimmed(text.substr(0, equals)));
    for (const char* k : kKeys)
        if (key == k)
            return true;
    return false;
}

// A line the program adds: one of its keys or sections, written its way.
bool Added(const std::string& text)
{
    for (const char* k : kKeys)
        if (text.rfind(std::string(k) + "=", 0) == 0)
            return true;
    for (const char* section : kSections)
        if (text == section)
            return true;
    return false;
}

// Whether `saved` is `original` with only what the program owns changed.
bool KeepsWhatItDoesNotOwn(std::string original, std::string saved)
{
    const std::string mark = "\xEF\xBB\xBF";
    const bool markBefore = original.rfind(mark, 0) == 0, markAfter = saved.rfind(mark, 0) == 0;
    if (markBefore != markAfter)
        return false;
    if (markBefore) {
        original.erase(0, 3);
        saved.erase(0, 3);
    }
    const std::vector<Line> before = SplitLines(original), after = SplitLines(saved);
    std::size_t j = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Line& o = before[i];
        const auto matches = [&](const Line& s) {
            const bool lastWithoutEnd = i + 1 == before.size() && o.end.empty();
            if (s.end != o.end && !lastWithoutEnd)
                return false;
            if (s.text == o.text)
                return true;
            return NamesAKey(o.text) && s.text.compare(0, o.text.find('=') + 1, o.text, 0, o.text.find('=') + 1) == 0;
        };
        while (j < after.size() && !matches(after[j])) {
            if (!Added(after[j].text))
                return false;
            ++j;
        }
        if (j == after.size())
            return false;
        ++j;
    }
    for (; j < after.size(); ++j)
        if (!Added(after[j].text))
            return false;
    return true;
}

std::string Read(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/tylo.ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    SurveySettings loaded;
    LoadSettings(path, loaded);
    if (!SaveSettings(path, loaded))
        std::abort();
    if (!KeepsWhatItDoesNotOwn(std::string(reinterpret_cast<const char*>(data), size), Read(path)))
        std::abort();
    SurveySettings again;
    again.heading = again.longitude = again.latitude = again.rotation = again.tilt = -12345.0;
    again.south = again.west = again.sensorType = again.drawType = -7;
    LoadSettings(path, again);
    const bool same = Same(again.heading, AsSaved(loaded.heading))
                      && Same(again.longitude, AsSaved(loaded.longitude))
                      && Same(again.latitude, AsSaved(loaded.latitude))
                      && Same(again.rotation, AsSaved(loaded.rotation))
                      && Same(again.tilt, AsSaved(loaded.tilt)) && again.west == (loaded.west == 1)
                      && again.south == (loaded.south == 1) && again.sensorType == loaded.sensorType
                      && again.drawType == loaded.drawType;
    if (!same)
        std::abort();
    unlink(path.c_str());
    return 0;
}
