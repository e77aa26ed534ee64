#include "plan/PlanWarnings.h"

#include "plan/PlanCsv.h"
#include "plan/PlanOptions.h"

#include "core/common/NumberText.h"

#include <chrono>
#include <cmath>
#include <cstdio>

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

namespace {

// "less than a second", "about 12 seconds", "about 11 minutes", "about 2.5 hours".
std::string AboutHowLong(double seconds)
{
    if (seconds < 1)
        return "less than a second";
    if (seconds < 90)
        return FormatC("about %.0f seconds", seconds);
    if (seconds < 90 * 60)
        return FormatC("about %.0f minutes", seconds / 60);
    return FormatC("about %.1f hours", seconds / 3600);
}

} // namespace

void ReportDrawingTime(const MagneticModel& model, double year, std::size_t evaluations)
{
    if (model.nMax <= kStandardModelDegree)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const MovedCoefficients moved = MoveCoefficients(model, year);
    // Enough evaluations to time reliably (20 ms), spread over the globe.
    int count = 0;
    volatile double sink = 0; // keeps the evaluations from being left out
    double elapsed = 0;
    while (count < 3 || (elapsed < 0.02 && count < 1000)) {
        const GeocentricPoint point =
            GeodeticToGeocentric(-180.0 + 37.0 * count, -80.0 + std::fmod(23.0 * count, 160.0), 0.0);
        sink = sink + ElementsFromSpherical(SynthesizeField(moved, point), point).F;
        ++count;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double seconds = elapsed / count * static_cast<double>(evaluations);
    std::fprintf(stderr, "tylo-plan: note: %s has degree %d: the picture takes %s\n", model.modelName.c_str(),
                 model.nMax, AboutHowLong(seconds).c_str());
}
