#pragma once
// The decimal year at which the field is evaluated for the whole run.

#include "core/app/SurveySettings.h"

#include <functional>
#include <string>

struct LocalDate
{
    int year = 0;  // four digits
    int month = 0; // 1..12
};

// Today's date from the system's local time.
LocalDate SystemLocalDate();

extern const char kModelYearWarning[];

// The decimal year at which the field is evaluated on a date: its year and
// the month's start. A year outside 1900..2029 is replaced by 2029 and warn
// is set: the program then tells the user kModelYearWarning.
double ModelYearOf(const LocalDate& date, bool& warn);

// The calendar date of a decimal year as a crew reads it. The program takes
// dates by the month (ModelYearOf: a month's start is its year plus a whole
// twelfth), so such a year is written as its month, "December 2026"; any
// other as the day it falls on, counting the year's own days as the model
// counts time, "13 December 2026". "" for a year outside 1..9999.
std::string CalendarDateText(double decimalYear);

// Fills programFolder (FolderOfPath of exePath, core/platform/Platform.h),
// settings.modelYear (ModelYearOf the date the clock gives) and
// settings.modelYearText.
void InitModelYear(const std::string& exePath, std::string& programFolder, SurveySettings& settings,
                   bool& warn, const std::function<LocalDate()>& clock = SystemLocalDate);
