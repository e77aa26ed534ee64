#include "core/app/ModelYear.h"

#include "core/common/NumberText.h"
#include "core/platform/Platform.h"

#include <cmath>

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

std::string CalendarDateText(double decimalYear)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    if (!(decimalYear >= 1 && decimalYear < 10000))
        return {};
    const int year = static_cast<int>(std::floor(decimalYear));
    const double fraction = decimalYear - year;
    const double twelfths = fraction * 12;
    if (std::fabs(twelfths - std::round(twelfths)) < 1e-6 && std::round(twelfths) < 12)
        return FormatC("%s %d", kMonths[static_cast<int>(std::round(twelfths))], year);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = static_cast<int>(std::floor(fraction * (leap ? 366 : 365)));
    int month = 0;
    while (month < 11 && day >= monthDays[month])
        day -= monthDays[month++];
    return FormatC("%d %s %d", day + 1, kMonths[month], year);
}

void InitModelYear(const std::string& exePath, std::string& programFolder, SurveySettings& settings,
                   bool& warn, const std::function<LocalDate()>& clock)
{
    programFolder = FolderOfPath(exePath);
    settings.modelYear = ModelYearOf(clock ? clock() : SystemLocalDate(), warn);
    settings.modelYearText = FormatC("%.2f", settings.modelYear);
}
