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

// Fills programFolder (exePath cut at its last separator; the whole of exePath
// when it holds none),
// settings.modelYear and settings.modelYearText from the date the clock
// gives. A year outside 1900..2029 is replaced by 2029 and warn is set: the
// window layer then shows kModelYearWarning. Returns 1.
int InitModelYear(const std::string& exePath, std::string& programFolder, SurveySettings& settings,
                  bool& warn, const std::function<LocalDate()>& clock = SystemLocalDate);
