// tylo-plan field: the field at one site, or at every row of a CSV file.

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "plan/Commands.h"
#include "plan/PlanCsv.h"
#include "plan/PlanField.h"
#include "plan/PlanJson.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanWarnings.h"

#include <optional>

namespace {

int FieldCsv(const Options& options)
{
    const MagneticModel model = LoadModel(options);
    CsvTable table(stdin, {"latitude", "longitude"}, {"year", "height_km"});
    const int latCol = table.Column("latitude"), lonCol = table.Column("longitude"),
              yearCol = table.Column("year"), heightCol = table.Column("height_km");

    std::optional<double> defaultYear; // rows without a year: this month, looked up once
    FieldEvaluator field(model);
    OutputBuffer out;
    const char separator = table.Separator();
    out.Text() = table.HeaderWith({"declination", "inclination", "total_field", "horizontal", "warning"}) + '\n';
    long rows = 0, rowsWarned = 0;
    while (table.Next()) {
        const double lat = table.Required(latCol, "latitude");
        const double lon = table.Required(lonCol, "longitude");
        RequireWithin("latitude", lat, kLatitudeLimit, table.Where());
        RequireWithin("longitude", lon, kLongitudeLimit, table.Where());
        std::optional<double> year = table.Number(yearCol, "year");
        if (!year) {
            if (!defaultYear)
                defaultYear = DefaultModelYear();
            year = defaultYear;
        }
        const double height = table.Number(heightCol, "height_km").value_or(0.0);
        const GeomagneticElements e = FieldAt(field, *year, lon, lat, height, table.Line());
        const std::vector<ModelWarning> warnings = ModelWarnings(model, *year, height, e.H);
        ++rows;
        rowsWarned += !warnings.empty();
        out.Text() += table.RowText();
        for (double value : {e.declination, e.inclination, e.F, e.H}) {
            out.Text() += separator;
            out.Text() += table.NumberField("%.10g", value);
        }
        out.Text() += separator;
        out.Text() += WarningCell(warnings, separator);
        out.Text() += '\n';
        out.Pass();
    }
    out.Flush();
    ReportRowWarnings(rowsWarned, rows);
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
    const double lon = Longitude(options);
    const double lat = Latitude(options);
    const double height = options.Number("--height").value_or(0.0);
    const double year = ModelYearOption(options);
    const MagneticModel model = LoadModel(options);
    const auto [e, warnings] = EvaluateSite(model, year, lon, lat, height);
    if (options.Has("--json")) {
        Json out;
        out["model"] = JsonText(model.modelName);
        out["year"] = year;
        out["longitude"] = lon;
        out["latitude"] = lat;
        out["height_km"] = height;
        out["declination"] = e.declination;
        out["inclination"] = e.inclination;
        out["total_field"] = e.F;
        out["horizontal"] = e.H;
        out["warnings"] = WarningsJson(warnings);
        PrintJson(out);
    } else {
        WriteOutput(FormatC("model        %s\n"
                            "year         %.2f\n"
                            "declination  %.2f deg\n"
                            "inclination  %.2f deg\n"
                            "total field  %.1f nT\n"
                            "horizontal   %.1f nT\n",
                            model.modelName.c_str(), year, e.declination, e.inclination, e.F, e.H));
    }
    return 0;
}
