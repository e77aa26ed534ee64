// tylo-plan: the field at survey sites, the recommended sensor mounting and
// the sensor's signal around the compass, from the command line. The same
// core as the window program computes everything; this file only reads
// arguments and CSV and writes text, CSV and JSON.
//
// Exit codes: 0 done, 1 a data file (model, solutions) cannot be read,
// 2 bad arguments or a bad CSV row, 3 no solution found.

#include "app/ModelYear.h"
#include "common/NumberText.h"
#include "field/FieldElements.h"
#include "field/wmmlib/geomagnetismlibrary.h"
#include "maps/SignalModel.h"
#include "platform/Platform.h"
#include "solutions/Solutions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage:\n"
    "  tylo-plan field --lon DEG --lat DEG [--year YEAR] [--height KM] [--model FILE] [--json]\n"
    "  tylo-plan field --csv [--model FILE] < in.csv > out.csv\n"
    "  tylo-plan solve --lon DEG --lat DEG --heading DEG --sensor Generic|Orlan\n"
    "                  [--year YEAR] [--model FILE] [--solutions FILE] [--json]\n"
    "  tylo-plan signal --lon DEG --lat DEG --tilt DEG --rotation DEG [--sensor Generic|Orlan]\n"
    "                   [--year YEAR] [--model FILE]\n"
    "\n"
    "Longitudes east and latitudes north are positive; angles in decimal degrees,\n"
    "heights in km above the WGS-84 ellipsoid, years as decimal years (default:\n"
    "this month, as the window program uses). The model defaults to the WMM.COF\n"
    "and the solutions to the solutions.ini installed beside this program.\n"
    "\n"
    "field --csv reads a header naming latitude and longitude and optionally year\n"
    "and height_km, in any order, and writes each row with declination,\n"
    "inclination, total_field and horizontal appended.\n";

const char* const kSensorNames[] = {"Generic", "Orlan"};

// Raised for anything the user must fix on the command line or in the CSV.
struct UsageError
{
    std::string message;
};

// Raised when a data file cannot be read.
struct DataError
{
    std::string message;
};

[[noreturn]] void Fail(const std::string& message)
{
    throw UsageError{message};
}

// A whole text as one finite number; the C locale whatever the user's.
std::optional<double> ParseNumber(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::nullopt;
    std::size_t end = text.find_last_not_of(" \t");
    const std::string trimmed = text.substr(begin, end - begin + 1);
    double value = 0;
    std::size_t used = 0;
    if (!ScanDouble(trimmed, value, &used) || used != trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Options
{
    std::map<std::string, std::string> values; // "--lon" -> "12.5"
    std::vector<std::string> flags;            // "--json", "--csv"

    bool Has(const char* flag) const
    {
        for (const std::string& f : flags)
            if (f == flag)
                return true;
        return false;
    }
    std::optional<std::string> Text(const char* name) const
    {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<double> Number(const char* name) const
    {
        auto text = Text(name);
        if (!text)
            return std::nullopt;
        auto value = ParseNumber(*text);
        if (!value)
            Fail(std::string(name) + " needs a number, not \"" + *text + "\"");
        return value;
    }
    double Required(const char* name) const
    {
        auto value = Number(name);
        if (!value)
            Fail(std::string("missing ") + name);
        return *value;
    }
};

Options ParseOptions(int argc, char** argv, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions)
{
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        bool known = false;
        for (const std::string& name : valueOptions) {
            if (arg == name) {
                if (i + 1 >= argc)
                    Fail(arg + " needs a value");
                if (options.values.count(arg))
                    Fail(arg + " is given twice");
                options.values[arg] = argv[++i];
                known = true;
            }
        }
        for (const std::string& name : flagOptions) {
            if (arg == name) {
                options.flags.push_back(arg);
                known = true;
            }
        }
        if (!known)
            Fail("unknown argument \"" + arg + "\"");
    }
    return options;
}

std::string ProgramFolder()
{
    std::string exe = ExecutablePath();
    const std::size_t slash = exe.rfind(kPathSeparator);
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

double DefaultModelYear()
{
    std::string folder;
    SurveySettings settings;
    bool warn = false;
    InitModelYear(ExecutablePath(), folder, settings, warn);
    if (warn)
        std::fprintf(stderr, "tylo-plan: %s\n", kModelYearWarning);
    return settings.modelYear;
}

double Latitude(const Options& options)
{
    const double lat = options.Required("--lat");
    if (lat < -90 || lat > 90)
        Fail("--lat must lie between -90 and 90");
    return lat;
}

MagneticModel LoadModel(const Options& options)
{
    const std::string path = options.Text("--model").value_or(ProgramFolder() + "/WMM.COF");
    MagneticModel model;
    if (!LoadMagneticModel(path, model))
        throw DataError{"cannot read the coefficient file " + path};
    return model;
}

int SensorIndex(const std::string& name)
{
    for (int i = 0; i < 2; ++i)
        if (name == kSensorNames[i])
            return i;
    Fail("--sensor must be Generic or Orlan, not \"" + name + "\"");
}

// The angle between the sensor axis and the survey direction, as the window
// program derives it for the signal: the one-axis Orlan ignores its tilt.
double PolarAngle(int sensor, double tilt)
{
    return sensor == 1 ? 90.0 : 90.0 - tilt;
}

// The signal on a line of true bearing `bearing`: the signal model's sample
// at bearing 0 with the field turned by the bearing.
double SignalOnLine(const FieldElements& f, double polar, double rotation, double bearing)
{
    double value = 0;
    ComputeSignal(f.declination - bearing, f.inclination, polar, rotation, 1.0, &value, 1);
    return value;
}

std::string Number(double value)
{
    return FormatC("%.10g", value);
}

std::string JsonString(const std::string& bytes)
{
    // Texts of the solutions file are Windows-1252 bytes; the plain ASCII of
    // the shipped file passes unchanged, other bytes are taken as Latin-1.
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += FormatC("\\u%04x", c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out + "\"";
}

FieldElements ToFieldElements(const GeomagneticElements& e)
{
    FieldElements f;
    f.declination = e.declination;
    f.inclination = e.inclination;
    f.totalField = e.F;
    return f;
}

// ---------------------------------------------------------------- field --

// Splits one CSV record (RFC 4180: quoted fields may hold commas and "").
std::vector<std::string> SplitCsv(const std::string& line, bool& ok)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    ok = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted)
        ok = false;
    return fields;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

class LineReader
{
public:
    explicit LineReader(std::FILE* file) : m_file(file) {}

    bool Next(std::string& line)
    {
        line.clear();
        for (;;) {
            if (m_pos == m_len) {
                m_len = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
                m_pos = 0;
                if (m_len == 0)
                    return !line.empty();
            }
            const char* start = m_buffer + m_pos;
            const void* nl = std::memchr(start, '\n', m_len - m_pos);
            if (nl) {
                const std::size_t n = static_cast<const char*>(nl) - start;
                line.append(start, n);
                m_pos += n + 1;
                break;
            }
            line.append(start, m_len - m_pos);
            m_pos = m_len;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

private:
    std::FILE* m_file;
    char m_buffer[1 << 16];
    std::size_t m_pos = 0, m_len = 0;
};

int FieldCsv(const Options& options)
{
    const MagneticModel model = LoadModel(options);
    LineReader reader(stdin);
    std::string line;
    if (!reader.Next(line))
        Fail("the CSV input is empty: it needs a header naming latitude and longitude");
    bool ok = true;
    const std::vector<std::string> header = SplitCsv(line, ok);
    int latCol = -1, lonCol = -1, yearCol = -1, heightCol = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = Lower(header[i]);
        int* column = name == "latitude" ? &latCol
                      : name == "longitude" ? &lonCol
                      : name == "year" ? &yearCol
                      : name == "height_km" ? &heightCol
                                            : nullptr;
        if (column && *column >= 0)
            Fail("the CSV header names " + name + " twice");
        if (column)
            *column = static_cast<int>(i);
    }
    if (!ok || latCol < 0 || lonCol < 0)
        Fail("the CSV header must name latitude and longitude");

    std::optional<double> defaultYear; // rows without a year: this month, looked up once
    std::string out = line + ",declination,inclination,total_field,horizontal\n";
    long lineNumber = 1;
    while (reader.Next(line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::vector<std::string> fields = SplitCsv(line, ok);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!ok)
            Fail(where + "a quoted field is not closed");
        auto cell = [&](int column, const char* name, bool required) -> std::optional<double> {
            if (column < 0)
                return std::nullopt;
            if (static_cast<std::size_t>(column) >= fields.size()
                || fields[column].find_first_not_of(" \t") == std::string::npos) {
                if (required)
                    Fail(where + "no " + name);
                return std::nullopt;
            }
            auto value = ParseNumber(fields[column]);
            if (!value)
                Fail(where + name + " \"" + fields[column] + "\" is not a number");
            return value;
        };
        const double lat = *cell(latCol, "latitude", true);
        const double lon = *cell(lonCol, "longitude", true);
        if (lat < -90 || lat > 90)
            Fail(where + "latitude must lie between -90 and 90");
        std::optional<double> year = cell(yearCol, "year", false);
        if (!year) {
            if (!defaultYear)
                defaultYear = DefaultModelYear();
            year = defaultYear;
        }
        const double height = cell(heightCol, "height_km", false).value_or(0.0);
        const GeomagneticElements e = EvaluateMagneticModel(model, *year, lon, lat, height);
        out += line;
        out += FormatC(",%.10g,%.10g,%.10g,%.10g\n", e.declination, e.inclination, e.F, e.H);
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Field(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv, {"--lon", "--lat", "--year", "--height", "--model"},
                                         {"--json", "--csv"});
    if (options.Has("--csv")) {
        for (const char* name : {"--lon", "--lat", "--year", "--height"})
            if (options.Text(name))
                Fail(std::string(name) + " does not go with --csv: the CSV gives it per row");
        if (options.Has("--json"))
            Fail("--json does not go with --csv");
        return FieldCsv(options);
    }
    const double lon = options.Required("--lon");
    const double lat = Latitude(options);
    const double height = options.Number("--height").value_or(0.0);
    auto year = options.Number("--year");
    const MagneticModel model = LoadModel(options);
    if (!year)
        year = DefaultModelYear();
    const GeomagneticElements e = EvaluateMagneticModel(model, *year, lon, lat, height);
    if (options.Has("--json")) {
        std::printf("{\"model\": %s, \"year\": %s, \"longitude\": %s, \"latitude\": %s, "
                    "\"height_km\": %s, \"declination\": %s, \"inclination\": %s, "
                    "\"total_field\": %s, \"horizontal\": %s}\n",
                    JsonString(model.modelName).c_str(), Number(*year).c_str(), Number(lon).c_str(),
                    Number(lat).c_str(), Number(height).c_str(), Number(e.declination).c_str(),
                    Number(e.inclination).c_str(), Number(e.F).c_str(), Number(e.H).c_str());
    } else {
        std::fputs(FormatC("model        %s\n"
                           "year         %.2f\n"
                           "declination  %.2f deg\n"
                           "inclination  %.2f deg\n"
                           "total field  %.1f nT\n"
                           "horizontal   %.1f nT\n",
                           model.modelName.c_str(), *year, e.declination, e.inclination, e.F, e.H)
                       .c_str(),
                   stdout);
    }
    return 0;
}

// ---------------------------------------------------------------- solve --

int Solve(int argc, char** argv)
{
    const Options options = ParseOptions(
        argc, argv, {"--lon", "--lat", "--heading", "--sensor", "--year", "--model", "--solutions"},
        {"--json"});
    const double lon = options.Required("--lon");
    const double lat = Latitude(options);
    const double heading = options.Required("--heading");
    const std::string sensorName = options.Text("--sensor").value_or("");
    if (sensorName.empty())
        Fail("missing --sensor");
    const int sensor = SensorIndex(sensorName);
    auto year = options.Number("--year");

    const MagneticModel model = LoadModel(options);
    const std::string solutionsPath =
        options.Text("--solutions").value_or(ProgramFolder() + "/solutions.ini");
    CSolutions solutions;
    std::string error;
    if (solutions.Load(solutionsPath, error) != 0)
        throw DataError{error.empty() ? "cannot read " + solutionsPath : error};
    if (!year)
        year = DefaultModelYear();

    // As the SOLUTION command: the site on the ellipsoid, the magnetic
    // heading unfolded (the lookup folds it).
    const FieldElements f = ToFieldElements(EvaluateMagneticModel(model, *year, lon, lat, 0.0));
    const double magneticHeading = heading - f.declination;
    std::string label, note, area;
    double tilt = 0, rotation = 0;
    int usable = 0;
    const bool found = solutions.FindSolution(sensorName, magneticHeading, f.inclination, label, note,
                                              tilt, rotation, usable);
    solutions.FindArea(magneticHeading, f.inclination, area);
    double worst = 0;
    if (found) {
        const double polar = PolarAngle(sensor, tilt);
        worst = std::min(SignalOnLine(f, polar, rotation, heading),
                         SignalOnLine(f, polar, rotation, heading + 180.0));
    }

    if (options.Has("--json")) {
        auto orNull = [&](const std::string& value) { return found ? value : std::string("null"); };
        std::printf("{\"found\": %s, \"declination\": %s, \"inclination\": %s, \"total_field\": %s, "
                    "\"magnetic_heading\": %s, \"area\": %s, \"tilt\": %s, \"rotation\": %s, "
                    "\"usable\": %s, \"label\": %s, \"note\": %s, \"worst_signal\": %s}\n",
                    found ? "true" : "false", Number(f.declination).c_str(),
                    Number(f.inclination).c_str(), Number(f.totalField).c_str(),
                    Number(magneticHeading).c_str(), orNull(JsonString(area)).c_str(),
                    orNull(Number(tilt)).c_str(), orNull(Number(rotation)).c_str(),
                    orNull(std::to_string(usable)).c_str(), JsonString(label).c_str(),
                    orNull(JsonString(note)).c_str(), orNull(Number(worst)).c_str());
    } else {
        std::string text = FormatC("declination       %.2f deg\n"
                                   "inclination       %.2f deg\n"
                                   "total field       %.1f nT\n"
                                   "magnetic heading  %.2f deg\n",
                                   f.declination, f.inclination, f.totalField, magneticHeading);
        if (found) {
            text += FormatC("area              %s\n"
                            "tilt              %g deg\n"
                            "rotation          %g deg\n"
                            "usable            %s\n"
                            "worst signal      %.3f\n"
                            "note              %s\n",
                            area.c_str(), tilt, rotation, usable ? "yes" : "no", worst, note.c_str());
        } else {
            text += FormatC("no solution       %s\n", label.c_str());
        }
        std::fputs(text.c_str(), stdout);
    }
    return found ? 0 : 3;
}

// --------------------------------------------------------------- signal --

int Signal(int argc, char** argv)
{
    const Options options = ParseOptions(
        argc, argv, {"--lon", "--lat", "--tilt", "--rotation", "--sensor", "--year", "--model"}, {});
    const double lon = options.Required("--lon");
    const double lat = Latitude(options);
    const double tilt = options.Required("--tilt");
    const double rotation = options.Required("--rotation");
    const int sensor = SensorIndex(options.Text("--sensor").value_or("Generic"));
    auto year = options.Number("--year");
    const MagneticModel model = LoadModel(options);
    if (!year)
        year = DefaultModelYear();
    const FieldElements f = ToFieldElements(EvaluateMagneticModel(model, *year, lon, lat, 0.0));

    double values[360];
    ComputeSignal(f.declination, f.inclination, PolarAngle(sensor, tilt), rotation, 1.0, values, 360);
    std::string out = "bearing,signal\n";
    for (int i = 0; i < 360; ++i)
        out += FormatC("%d,%.10g\n", i, values[i]);
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    try {
        if (command == "field")
            return Field(argc, argv);
        if (command == "solve")
            return Solve(argc, argv);
        if (command == "signal")
            return Signal(argc, argv);
        Fail(command.empty() ? "missing command (field, solve or signal); --help shows the usage"
                             : "unknown command \"" + command + "\"; --help shows the usage");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return 2;
    } catch (const DataError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return 1;
    }
}
