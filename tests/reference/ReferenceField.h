#pragma once
// Earth's field from an independent implementation of the World Magnetic
// Model: GeographicLib's MagneticModel with WMM2025 (tests/data/geographiclib).
// Expected values for sites that the official test tables do not cover.

struct ReferenceField
{
    double declination = 0; // degrees, east positive
    double inclination = 0; // degrees, down positive
    double totalField = 0;  // nT
    double horizontal = 0;  // nT
};

// @param year decimal year
// @param longitude, latitude degrees, east and north positive
// @param heightKm above the WGS-84 ellipsoid
ReferenceField ReferenceFieldAt(double year, double longitude, double latitude, double heightKm = 0);
