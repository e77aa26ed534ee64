#pragma once
// Where the settings file lives, and reading and writing the inputs in it.

#include "core/app/SurveySettings.h"

#include <string>

// Full path of the settings file: <shared folder>/Brontel/<folderName>/<fileName>,
// creating the folders on the way (an existing folder is fine). The shared
// folder is /var/lib, or the folder named by TYLO_SHARED_DATA_DIR when that
// is set.
// @return 0 on success; -1 (path untouched) when the folders cannot be made,
// or when a file there could never be saved: the folder is not writable by
// this user (say root made it), or the file is not a regular file we may
// read and write (a symbolic link, another user's file).
int BuildSettingsPath(std::string& path, const char* folderName, const char* fileName);

// The settings file used when BuildSettingsPath fails: "tylo.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), which is
// created (readable by the user only) when it does not exist yet.
std::string DefaultSettingsPath();

// Reads every field but the model year. A missing key (or file) sets its
// field to the default: heading, longitude, latitude and rotation 0, east,
// north, tilt 90, sensor type and draw type 0. A value that does not begin
// with a finite number leaves its field as it is; "W" anywhere in LONGITUDE
// sets west, "S" anywhere in LATITUDE sets south, number or not.
void LoadSettings(const std::string& profilePath, SurveySettings& settings);

// Writes the inputs, keeping everything else in the file. False when the
// file could not be written (the previous file then stays as it was); also
// false, without writing, when an existing file could not be read whole.
bool SaveSettings(const std::string& profilePath, const SurveySettings& settings);
