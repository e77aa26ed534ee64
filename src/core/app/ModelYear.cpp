#include "core/app/ModelYear.h"

#include "core/common/NumberText.h"
#include "core/platform/Platform.h"

const char kModelYearWarning[] =
    "Current WMM model is valid only through year 2029. Defaulting current date to year 2029";

LocalDate SystemLocalDate()
{
    LocalDate date;
    if (!LocalYearMonth(date.year, date.month))
        date = {0, 1}; // an unknown year is out of range and gets the warning
    return date;
}

int InitModelYear(const std::string& exePath, std::string& programFolder, SurveySettings& settings,
                  bool& warn, const std::function<LocalDate()>& clock)
{
    const std::size_t cut = exePath.rfind(kPathSeparator);
    programFolder = cut == std::string::npos ? exePath : exePath.substr(0, cut);

    const LocalDate today = clock ? clock() : SystemLocalDate();
    int year = today.year;
    warn = year < 1900 || year > 2029;
    if (warn)
        year = 2029;
    settings.modelYear = year + (today.month - 1) / 12.0;
    settings.modelYearText = FormatC("%.2f", settings.modelYear);
    return 1;
}
