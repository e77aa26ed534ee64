#pragma once
// Where the settings file lives, and reading and writing the inputs in it.

#include "app/SurveySettings.h"

#include <string>

// Full path of the settings file: <shared folder>/Brontel/<folderName>/<fileName>,
// creating the folders on the way. The shared folder is /var/lib, or the
// folder named by TYLO_SHARED_DATA_DIR when that is set.
// @return 0 on success, -1 when the folders cannot be made (path untouched).
int BuildSettingsPath(std::string& path, const char* folderName, const char* fileName);

// The settings file used when BuildSettingsPath fails: "tylo.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
std::string DefaultSettingsPath();

// Reads every field but the model year; missing keys and values that are not
// numbers leave the field as it is.
void LoadSettings(const std::string& profilePath, SurveySettings& settings);

// Writes the inputs; false when the file could not be written (the previous
// file then stays as it was).
bool SaveSettings(const std::string& profilePath, const SurveySettings& settings);
