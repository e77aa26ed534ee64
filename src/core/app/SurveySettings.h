#pragma once
// The user's survey and sensor inputs, carried between the application
// object, the main dialog and the settings file. Angles in decimal degrees.

#include <cmath>
#include <string>

struct SurveySettings
{
    double latitude = 0.0;  // magnitude as entered; hemisphere in south
    double longitude = 0.0; // magnitude as entered; hemisphere in west
    double heading = 0.0;   // true heading of the survey lines
    int south = 0;          // 1: latitude is south
    int west = 0;           // 1: longitude is west
    double rotation = 0.0;  // sensor rotation
    double tilt = 90.0;     // sensor tilt
    int sensorType = 0;     // 0 "Generic", 1 "Orlan"
    int drawType = 0;       // 1: simplify the 3-D drawing while dragging
    std::string modelYearText; // modelYear with "%.2f"
    double modelYear = 2025.0; // decimal year of the field evaluation

    // East and north positive (SignedDegrees).
    double SignedLongitude() const;
    double SignedLatitude() const;
};

// A signed longitude or latitude (east and north positive) from its magnitude
// as entered and its hemisphere's flag (west or south: 1), and back.
inline double SignedDegrees(double magnitude, int negativeHemisphere)
{
    return negativeHemisphere == 1 ? -magnitude : magnitude;
}
inline void SplitSignedDegrees(double degrees, double& magnitude, int& negativeHemisphere)
{
    magnitude = std::fabs(degrees);
    negativeHemisphere = degrees < 0 ? 1 : 0;
}

inline double SurveySettings::SignedLongitude() const
{
    return SignedDegrees(longitude, west);
}
inline double SurveySettings::SignedLatitude() const
{
    return SignedDegrees(latitude, south);
}
