// tylo-plan field: the field at one site, or at every row of a CSV file.

#include "common/NumberText.h"
#include "plan/Commands.h"
#include "plan/PlanCsv.h"
#include "plan/PlanJson.h"
#include "plan/PlanOptions.h"

#include <cstdio>
#include <optional>

namespace {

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
        const std::string name = HeaderName(header[i]);
        int* column = name == "latitude"    ? &latCol
                      : name == "longitude" ? &lonCol
                      : name == "year"      ? &yearCol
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
            if (static_cast<std::size_t>(column) >= fields.size() ||
                fields[column].find_first_not_of(" \t") == std::string::npos) {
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

} // namespace

int RunFieldCommand(int argc, char** argv)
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
        Json out;
        out["model"] = JsonText(model.modelName);
        out["year"] = *year;
        out["longitude"] = lon;
        out["latitude"] = lat;
        out["height_km"] = height;
        out["declination"] = e.declination;
        out["inclination"] = e.inclination;
        out["total_field"] = e.F;
        out["horizontal"] = e.H;
        PrintJson(out);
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
