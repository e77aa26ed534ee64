#include "plan/PlanOptions.h"

#include "core/app/ModelYear.h"
#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/platform/Platform.h"
#include "core/solutions/Sensor.h"
#include "core/solutions/SignalModel.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    Options options;
    CLI::App app;
    app.set_help_flag();  // main shows the usage for --help anywhere
    app.allow_extras();   // named below, as "unknown argument"
    std::vector<std::pair<std::string, bool>> valued; // name, may be repeated
    for (const std::string& name : valueOptions)
        valued.emplace_back(name, false);
    for (const std::string& name : repeatedOptions)
        valued.emplace_back(name, true);
    for (const auto& [name, repeated] : valued) {
        // Zero or one value each time: a missing value then shows as an
        // empty one, which is named below as missing.
        app.add_option(name, options.m_values[name])
            ->expected(0, 1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    std::vector<CLI::Option*> flags;
    for (const std::string& name : flagOptions)
        flags.push_back(app.add_flag(name)->disable_flag_override());

    // CLI11 reads an argument that begins with '-' and a digit as a value
    // when it is a number (-122.4) but not otherwise (-12:-4,5,10), and one
    // with '-' and a point (-.5) as an option; what follows a value option
    // and begins so is its value either way.
    const auto isValueOption = [&](const std::string& arg) {
        return std::any_of(valued.begin(), valued.end(), [&](const auto& v) { return v.first == arg; });
    };
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--" would end the options, but no command takes anything after
        // them; refused wherever it stands, not passed over at the end and
        // refused at the start.
        if (arg == "--")
            Fail("unknown argument \"--\"");
        for (const std::string& flag : flagOptions)
            if (arg.rfind(flag + "=", 0) == 0)
                Fail(flag + " takes no value");
        if (isValueOption(arg) && i + 1 < argc && argv[i + 1][0] == '-' &&
            (argv[i + 1][1] == '.' || (argv[i + 1][1] >= '0' && argv[i + 1][1] <= '9')))
            args.push_back(arg + "=" + argv[++i]);
        else
            args.push_back(arg);
    }
    std::reverse(args.begin(), args.end()); // CLI11 takes the arguments last first
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        Fail(e.what());
    }
    if (!app.remaining().empty())
        Fail("unknown argument \"" + app.remaining().front() + "\"");
    for (const auto& [name, repeated] : valued) {
        const std::vector<std::string>& values = options.m_values[name];
        if (!repeated && values.size() > 1)
            Fail(name + " is given twice");
        if (std::find(values.begin(), values.end(), std::string()) != values.end())
            Fail(name + " needs a value");
    }
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]->count() > 0)
            options.m_flags.push_back(flagOptions[i]);
    return options;
}

double DefaultModelYear()
{
    bool warn = false;
    const double year = ModelYearOf(SystemLocalDate(), warn);
    if (warn)
        std::fprintf(stderr, "tylo-plan: %s\n", kModelYearWarning);
    return year;
}

double ModelYearOption(const Options& options)
{
    auto year = options.Number("--year");
    return year ? *year : DefaultModelYear();
}

void RequireWithin(const std::string& name, double value, double limit, const std::string& where)
{
    if (!WithinLimit(value, limit))
        Fail(where + name + FormatC(" must lie between %g and %g", -limit, limit));
}

double Latitude(const Options& options)
{
    const double lat = options.Required("--lat");
    RequireWithin("--lat", lat, kLatitudeLimit);
    return lat;
}

double Longitude(const Options& options)
{
    const double lon = options.Required("--lon");
    RequireWithin("--lon", lon, kLongitudeLimit);
    return lon;
}

std::optional<double> AngleOption(const Options& options, const char* name)
{
    const std::optional<double> angle = options.Number(name);
    if (angle)
        RequireWithin(name, *angle, kAngleLimit);
    return angle;
}

double RequiredAngle(const Options& options, const char* name)
{
    const double angle = options.Required(name);
    RequireWithin(name, angle, kAngleLimit);
    return angle;
}

MagneticModel LoadModel(const Options& options)
{
    // A bare name not in the current folder is one the program ships, as
    // WMMHR.COF: --model WMMHR.COF works from anywhere.
    const auto given = options.Text("--model");
    const std::string path = given ? DataFileNamed(*given) : ProgramFolder() + "/WMM.COF";
    MagneticModel model;
    std::string why;
    if (!LoadMagneticModel(path, model, &why))
        throw DataError{"cannot read the coefficient file " + path + ": " + why};
    return model;
}

CSolutions LoadSolutions(const Options& options)
{
    const std::string path = options.Text("--solutions").value_or(ProgramFolder() + "/solutions.ini");
    CSolutions solutions;
    std::string error, why;
    if (solutions.Load(path, error, &why) != 0)
        throw DataError{(error.empty() ? "cannot read " + path : error) + ": " + why};
    return solutions;
}

double MinAngleOption(const Options& options)
{
    const double minAngle = options.Number("--min-angle").value_or(kDefaultMinAngle);
    if (minAngle < 0 || minAngle > 45)
        Fail("--min-angle must lie between 0 and 45");
    return minAngle;
}

int SensorOption(const Options& options, const char* fallback)
{
    const auto name = options.Text("--sensor");
    if (!name && !fallback)
        Fail("missing --sensor");
    // The names as the solutions file spells them, in any letter case: a crew
    // types "generic" as readily as "Generic".
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    const std::string given = lower(name ? *name : fallback);
    int type = -1;
    for (int i = 0; i < kSensorTypeCount; ++i)
        if (given == lower(SensorName(i)))
            type = i;
    if (type < 0)
        Fail("--sensor must be " + std::string(SensorName(kGenericSensor)) + " or " +
             SensorName(kOrlanSensor) + ", not \"" + *name + "\"");
    return type;
}

AttitudeBox AttitudeOption(const Options& options)
{
    AttitudeBox box;
    const auto text = options.Text("--attitude");
    if (!text)
        return box;
    const auto bad = [&](const std::string& why) {
        Fail("--attitude needs PITCH,ROLL,YAW, each a bound B (-B..B) or a range MIN:MAX in degrees, as "
             "\"-12:-4,5,10\"; " + why + ", in \"" + *text + "\"");
    };
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text->find(',', from);
        parts.push_back(text->substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (parts.size() != 3)
        bad(FormatC("%zu part%s", parts.size(), parts.size() == 1 ? "" : "s"));
    const char* names[] = {"pitch", "roll", "yaw"};
    const double limits[] = {90, 180, 180};
    AttitudeRange* ranges[] = {&box.pitch, &box.roll, &box.yaw};
    for (int k = 0; k < 3; ++k) {
        const std::string& part = parts[static_cast<std::size_t>(k)];
        const std::size_t colon = part.find(':');
        AttitudeRange range;
        if (colon == std::string::npos) {
            const auto bound = ParseNumber(part);
            if (!bound)
                bad(std::string("the ") + names[k] + " is no number");
            if (*bound < 0)
                bad(std::string("the ") + names[k] + "'s bound is below 0 (a range is MIN:MAX)");
            range = {-*bound, *bound};
        } else {
            const auto low = ParseNumber(part.substr(0, colon)), high = ParseNumber(part.substr(colon + 1));
            if (!low || !high)
                bad(std::string("the ") + names[k] + "'s range is not two numbers");
            if (*low > *high)
                bad(std::string("the ") + names[k] + "'s range runs from above to below");
            range = {*low, *high};
        }
        if (range.min < -limits[k] || range.max > limits[k])
            bad(FormatC("the %s must lie between %g and %g", names[k], -limits[k], limits[k]));
        *ranges[k] = {range.min + 0.0, range.max + 0.0};
    }
    return box;
}

std::string AttitudeText(const AttitudeBox& box)
{
    return FormatC("%g:%g,%g:%g,%g:%g", box.pitch.min, box.pitch.max, box.roll.min, box.roll.max, box.yaw.min,
                   box.yaw.max);
}

MountingLattice LatticeOptions(const Options& options)
{
    const AttitudeBox attitude = AttitudeOption(options);
    const auto step = options.Number("--step");
    if (!step) {
        MountingLattice free;
        free.attitude = attitude;
        return free;
    }
    const double tenths = *step / kMountingStep;
    if (*step < kMountingStep - 1e-9 || *step > 90 || std::fabs(tenths - std::round(tenths)) > 1e-6)
        Fail(FormatC("--step must be a whole multiple of %g degree, up to 90", kMountingStep));
    return MountLattice(std::round(tenths) / 10.0, attitude);
}
