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

// Fills programFolder (FolderOfPath of exePath, core/platform/Platform.h),
// settings.modelYear (ModelYearOf the date the clock gives) and
// settings.modelYearText.
void InitModelYear(const std::string& exePath, std::string& programFolder, SurveySettings& settings,
                   bool& warn, const std::function<LocalDate()>& clock = SystemLocalDate);
