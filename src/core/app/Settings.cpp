#include "core/app/Settings.h"

#include "core/app/ProfileFile.h"
#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/platform/Platform.h"

#include <cmath>

namespace {

const char kSurvey[] = "SURVEY PARAMETERS";
const char kSensor[] = "SENSOR PARAMETERS";
const char kOpenGl[] = "OPENGL";

// "%lf" as the settings file is read, except that "nan", "inf" and numbers
// beyond the range of double are not taken: they would only poison every
// computation downstream. Nor is an angle beyond a whole turn, as the
// dialog's edits refuse it.
void ReadNumber(const std::string& text, double& field, double limit = HUGE_VAL)
{
    double value = 0.0;
    if (ScanDouble(text, value) && std::isfinite(value) && WithinLimit(value, limit))
        field = value;
}

} // namespace

int BuildSettingsPath(std::string& path, const char* folderName, const char* fileName)
{
    const std::string shared = SharedDataFolder();
    if (shared.empty() || !folderName || !fileName)
        return -1;
    const std::string brontel = shared + kPathSeparator + "Brontel";
    const std::string folder = brontel + kPathSeparator + folderName;
    if (!MakeFolder(brontel) || !MakeFolder(folder))
        return -1;
    const std::string file = folder + kPathSeparator + fileName;
    // A file the user could never save would drop the inputs silently at
    // every run; the user's own folder keeps them.
    ProfileFile existing;
    if (!CanReplaceFile(file) || !ProfileFile::Load(file, existing))
        return -1;
    path = file;
    return 0;
}

std::string DefaultSettingsPath()
{
    const std::string folder = UserConfigFolder();
    if (folder.empty())
        return "tylo.ini";
    MakeFolder(folder, true);
    return folder + kPathSeparator + "tylo.ini";
}

void LoadSettings(const std::string& profilePath, SurveySettings& settings)
{
    ProfileFile profile;
    ProfileFile::Load(profilePath, profile); // unreadable: the defaults apply

    ReadNumber(profile.GetString(kSurvey, "HEADING", "0.0"), settings.heading, kAngleLimit);
    const std::string longitude = profile.GetString(kSurvey, "LONGITUDE", "0.0E");
    ReadNumber(longitude, settings.longitude);
    settings.west = longitude.find('W') != std::string::npos ? 1 : 0;
    const std::string latitude = profile.GetString(kSurvey, "LATITUDE", "0.0N");
    ReadNumber(latitude, settings.latitude);
    settings.south = latitude.find('S') != std::string::npos ? 1 : 0;

    settings.sensorType = profile.GetInt(kSensor, "TYPE", 0);
    ReadNumber(profile.GetString(kSensor, "ROTATION", "0.0"), settings.rotation, kAngleLimit);
    ReadNumber(profile.GetString(kSensor, "TILT", "90.0"), settings.tilt, kAngleLimit);

    settings.drawType = profile.GetInt(kOpenGl, "DRAW TYPE", 0);
}

bool SaveSettings(const std::string& profilePath, const SurveySettings& settings)
{
    ProfileFile profile;
    if (!ProfileFile::Load(profilePath, profile))
        return false;

    profile.Set(kSurvey, "HEADING", FormatC("%.2lf", settings.heading));
    profile.Set(kSurvey, "LONGITUDE", FormatC("%.2lf%c", settings.longitude, settings.west == 1 ? 'W' : 'E'));
    profile.Set(kSurvey, "LATITUDE", FormatC("%.2lf%c", settings.latitude, settings.south == 1 ? 'S' : 'N'));
    profile.Set(kSensor, "TYPE", FormatC("%d", settings.sensorType));
    profile.Set(kSensor, "ROTATION", FormatC("%.2lf", settings.rotation));
    profile.Set(kSensor, "TILT", FormatC("%.2lf", settings.tilt));
    profile.Set(kOpenGl, "DRAW TYPE", FormatC("%d", settings.drawType));
    return profile.Save(profilePath);
}
