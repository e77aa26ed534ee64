#include "app/ModelYear.h"

// Placeholder until the model year lands.
const char kModelYearWarning[] =
    "Current WMM model is valid only through year 2029. Defaulting current date to year 2029";
LocalDate SystemLocalDate() { return {2025, 1}; }
int InitModelYear(const std::string&, std::string& programFolder, SurveySettings& settings, bool& warn,
                  const std::function<LocalDate()>&)
{
    programFolder = ".";
    settings.modelYear = 2025.0;
    settings.modelYearText = "2025.00";
    warn = false;
    return 1;
}
