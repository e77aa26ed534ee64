#pragma once
// World Magnetic Model: coefficient readers and spherical-harmonic synthesis.
// Callers outside field/ use Field.h; the command-line tool and the
// benchmarks use this header to load a model once and evaluate it many times.

#include <cstddef>
#include <string>
#include <vector>

struct MagneticModel
{
    double epoch = 0;          // decimal year of the coefficients
    std::string modelName;     // e.g. "WMM-2025"
    int nMax = 0;              // degree of the main field
    int nMaxSecVar = 0;        // degree of the secular variation
    // Schmidt semi-normalised coefficients indexed n(n+1)/2 + m, index 0 unused.
    std::vector<double> g, h;       // nT
    std::vector<double> gDot, hDot; // nT per year
};

// All elements of the field at a point (local geodetic frame).
struct GeomagneticElements
{
    double X = 0, Y = 0, Z = 0; // north, east, down components, nT
    double H = 0, F = 0;        // horizontal and total intensity, nT
    double declination = 0;     // degrees
    double inclination = 0;     // degrees
};

// Reads a coefficient file: SHDF when its first character is '%', else the
// plain format. False when the file cannot be opened or is unreadable.
bool LoadMagneticModel(const std::string& path, MagneticModel& model);

// The same from text already in memory.
bool ParseMagneticModel(const char* data, std::size_t size, MagneticModel& model);

// The field of the model moved to modelYear, at a geodetic point.
// @param longitude, latitude degrees; @param height km above the ellipsoid.
GeomagneticElements EvaluateMagneticModel(const MagneticModel& model, double modelYear,
                                          double longitude, double latitude, double height);
