#include "plan/PlanOptions.h"

#include "app/ModelYear.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "solutions/Sensor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void Fail(const std::string& message)
{
    throw UsageError{message};
}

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

bool Options::Has(const char* flag) const
{
    return std::find(m_flags.begin(), m_flags.end(), flag) != m_flags.end();
}

std::optional<std::string> Options::Text(const char* name) const
{
    auto it = m_values.find(name);
    if (it == m_values.end() || it->second.empty())
        return std::nullopt;
    return it->second.front();
}

std::optional<double> Options::Number(const char* name) const
{
    auto text = Text(name);
    if (!text)
        return std::nullopt;
    auto value = ParseNumber(*text);
    if (!value)
        Fail(std::string(name) + " needs a number, not \"" + *text + "\"");
    return value;
}

double Options::Required(const char* name) const
{
    auto value = Number(name);
    if (!value)
        Fail(std::string("missing ") + name);
    return *value;
}

std::vector<std::string> Options::All(const char* name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? std::vector<std::string>{} : it->second;
}

std::vector<double> Options::Numbers(const char* name) const
{
    std::vector<double> numbers;
    for (const std::string& text : All(name)) {
        auto value = ParseNumber(text);
        if (!value)
            Fail(std::string(name) + " needs a number, not \"" + text + "\"");
        numbers.push_back(*value);
    }
    return numbers;
}

Options ParseOptions(int argc, char** argv, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions,
                     const std::vector<std::string>& repeatedOptions)
{
    const auto named = [](const std::vector<std::string>& list, const std::string& arg) {
        return std::find(list.begin(), list.end(), arg) != list.end();
    };
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool once = named(valueOptions, arg);
        if (once || named(repeatedOptions, arg)) {
            if (i + 1 >= argc)
                Fail(arg + " needs a value");
            std::vector<std::string>& values = options.m_values[arg];
            if (once && !values.empty())
                Fail(arg + " is given twice");
            values.push_back(argv[++i]);
        } else if (named(flagOptions, arg)) {
            options.m_flags.push_back(arg);
        } else {
            Fail("unknown argument \"" + arg + "\"");
        }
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

double ModelYearOption(const Options& options)
{
    auto year = options.Number("--year");
    return year ? *year : DefaultModelYear();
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
    std::string why;
    if (!LoadMagneticModel(path, model, &why))
        throw DataError{"cannot read the coefficient file " + path + ": " + why};
    return model;
}

int SensorOption(const Options& options, const char* fallback)
{
    const auto name = options.Text("--sensor");
    if (!name && !fallback)
        Fail("missing --sensor");
    const int type = SensorTypeFromName(name ? *name : fallback);
    if (type < 0)
        Fail("--sensor must be " + std::string(SensorName(kGenericSensor)) + " or " +
             SensorName(kOrlanSensor) + ", not \"" + *name + "\"");
    return type;
}

FieldElements ToFieldElements(const GeomagneticElements& e)
{
    FieldElements f;
    f.declination = e.declination;
    f.inclination = e.inclination;
    f.totalField = e.F;
    return f;
}
