#pragma once
// World Magnetic Model: coefficient readers and spherical-harmonic synthesis.
// Callers outside field/ use Field.h; the command-line tool and the
// benchmarks use this header to load a model once and evaluate it many times.
//
// The evaluation runs in three steps that can also be called one by one:
// MoveCoefficients (the coefficients at the date), GeodeticToGeocentric (the
// point on the WGS-84 ellipsoid as a geocentric sphere point) and
// SynthesizeField (the spherical-harmonic sum), then ElementsFromSpherical.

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

// The highest degree a coefficient file may declare. Published models stay far
// below it (WMMHR2025: 133); a file that declares more is refused as
// unreadable instead of sizing tables from an untrusted number.
constexpr int kMaxModelDegree = 1000;

// The largest coefficient file read: far above any published model (the
// WMMHR2025 files are about 0.5 MB) and above a complete plain file of
// degree kMaxModelDegree; a larger file, or a device, is not a model.
constexpr std::size_t kMaxModelFileBytes = std::size_t{64} << 20;

// Reads a coefficient file: SHDF when its first character is '%', else the
// plain format. Only a regular file of at most kMaxModelFileBytes is read,
// and opening it never waits (a FIFO is refused, not waited on). False, with
// model left as it was, when the file cannot be read or is not a whole model
// (see ParseMagneticModel); why then receives the reason, a short phrase
// that reads well after the file's name ("not a regular file", "degree 12
// incomplete, order 5 missing", ...).
bool LoadMagneticModel(const std::string& path, MagneticModel& model, std::string* why = nullptr);

// The same from text already in memory (any bytes; never reads outside
// [data, data + size)). False, with model untouched and the reason in why,
// when the text is not a whole model:
// - plain format: no epoch at the start of the first line; no coefficient
//   line; a degree above kMaxModelDegree; no end-of-coefficients line
//   ("9999...", so a file cut short is never read as a smaller model); a
//   degree up to the largest one of the list with an order 0..n missing;
// - SHDF: no "%ModelStartYear:" or "%IntStaticDeg:" header line; a degree
//   above kMaxModelDegree; coefficients short of the degree the header
//   declares;
// - both: a number whose value is not finite ("nan", "inf", "1e999"), which
//   would poison every result.
// A coefficient line that does not hold its numbers, or whose n, m lie
// outside 1 <= n <= N, 0 <= m <= n, is skipped as before.
bool ParseMagneticModel(const char* data, std::size_t size, MagneticModel& model,
                        std::string* why = nullptr);

// The field of the model moved to modelYear, at a geodetic point.
// @param modelYear decimal year (extrapolated without limit)
// @param longitude, latitude degrees, east and north positive
// @param height km above the WGS-84 ellipsoid
GeomagneticElements EvaluateMagneticModel(const MagneticModel& model, double modelYear,
                                          double longitude, double latitude, double height);

// ---- The steps of EvaluateMagneticModel --------------------------------------

// Main-field coefficients at one date, same indexing as MagneticModel.
struct MovedCoefficients
{
    int nMax = 0;
    std::vector<double> g, h; // nT
};

// g(t) = g + (t - epoch) ġ, h(t) likewise, for every term up to the
// secular-variation degree; later terms keep g and h.
// @param modelYear decimal year t
MovedCoefficients MoveCoefficients(const MagneticModel& model, double modelYear);

// A point in geocentric spherical coordinates, with the geodetic latitude it
// came from (needed to turn the field back into the geodetic frame).
struct GeocentricPoint
{
    double cosLambda = 1, sinLambda = 0; // longitude
    double cosPhi = 1, sinPhi = 0;       // geocentric latitude φ'
    double r = 0;                        // distance from Earth's centre, km
    double cosLat = 1, sinLat = 0;       // geodetic latitude φ
};

// @param longitude, latitude geodetic, degrees; @param height km above WGS-84
GeocentricPoint GeodeticToGeocentric(double longitude, double latitude, double height);

// Field components in the geocentric spherical frame: north (along φ'),
// east, and down (towards Earth's centre), nT.
struct SphericalField
{
    double X = 0, Y = 0, Z = 0;
};

// The spherical-harmonic synthesis at one point. Finite everywhere,
// including the geographic poles.
SphericalField SynthesizeField(const MovedCoefficients& coefficients, const GeocentricPoint& point);

// Rotates the spherical components into the geodetic frame and derives
// H, F (nT), declination and inclination (degrees).
GeomagneticElements ElementsFromSpherical(const SphericalField& field, const GeocentricPoint& point);
