#include "plan/PlanWarnings.h"

#include "plan/PlanCsv.h"
#include "plan/PlanOptions.h"

#include <cstdio>

SiteField EvaluateSite(const MagneticModel& model, double year, double longitude, double latitude,
                       double heightKm)
{
    SiteField site;
    site.field = FieldAt(model, year, longitude, latitude, heightKm);
    site.warnings = ReportWarnings(model, year, heightKm, site.field.H);
    return site;
}

std::vector<ModelWarning> ReportWarnings(const MagneticModel& model, double year, double heightKm,
                                         double horizontalNt)
{
    std::vector<ModelWarning> warnings = ModelWarnings(model, year, heightKm, horizontalNt);
    for (const ModelWarning& w : warnings)
        std::fprintf(stderr, "tylo-plan: warning: %s\n", w.text.c_str());
    return warnings;
}

std::vector<ModelWarning> ReportDateWarnings(const MagneticModel& model, double year)
{
    std::vector<ModelWarning> warnings;
    for (ModelWarning& w : ModelWarnings(model, year, 0.0, kCautionHorizontalNt))
        if (w.kind == ModelWarningKind::Year)
            warnings.push_back(std::move(w));
    for (const ModelWarning& w : warnings)
        std::fprintf(stderr, "tylo-plan: warning: %s\n", w.text.c_str());
    return warnings;
}

Json WarningsJson(const std::vector<ModelWarning>& warnings)
{
    Json list = Json::array();
    for (const ModelWarning& w : warnings)
        list.push_back(JsonText(w.text));
    return list;
}

std::string WarningCell(const std::vector<ModelWarning>& warnings, char separator)
{
    std::string text;
    for (const ModelWarning& w : warnings)
        text += (text.empty() ? "" : "; ") + w.text;
    return CsvField(text, separator);
}

void ReportRowWarnings(long rowsWarned, long rows)
{
    if (rowsWarned > 0)
        std::fprintf(stderr,
                     "tylo-plan: warning: rows where the model is not to be trusted: %ld of %ld; their "
                     "warning column says why\n",
                     rowsWarned, rows);
}
