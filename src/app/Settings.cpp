#include "app/Settings.h"

// Placeholder until the settings file lands.
int BuildSettingsPath(std::string&, const char*, const char*) { return -1; }
std::string DefaultSettingsPath() { return "tylo.ini"; }
void LoadSettings(const std::string&, SurveySettings&) {}
bool SaveSettings(const std::string&, const SurveySettings&) { return false; }
