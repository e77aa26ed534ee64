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

double ModelYearOf(const LocalDate& date, bool& warn)
{
    int year = date.year;
    warn = year < 1900 || year > 2029;
    if (warn)
        year = 2029;
    return year + (date.month - 1) / 12.0;
}

void InitModelYear(const std::string& exePath, std::string& programFolder, SurveySettings& settings,
                   bool& warn, const std::function<LocalDate()>& clock)
{
    programFolder = FolderOfPath(exePath);
    settings.modelYear = ModelYearOf(clock ? clock() : SystemLocalDate(), warn);
    settings.modelYearText = FormatC("%.2f", settings.modelYear);
}
