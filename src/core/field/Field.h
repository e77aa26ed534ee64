#pragma once
// The field at a site, from the World Magnetic Model coefficient file.

#include "core/field/FieldElements.h"
#include "core/field/ModelWarnings.h"

#include <string>
#include <vector>

// The coefficient file's name; it is looked for in the current folder.
extern const char kCoefficientFileName[]; // "WMM.COF"

// Declination, inclination and total field at a point for a date.
// @param modelYear date as a decimal year (extrapolated without limit)
// @param longitude geodetic longitude, degrees, east positive (any range)
// @param latitude  geodetic latitude, degrees, north positive
// @param height    height above the WGS-84 ellipsoid, km
// @param[out] out  written only on success
// @param[out] why  when given, receives on failure why the file was refused,
//                  a short phrase to put after the file's name ("no such
//                  file", "not a regular file", "degree 12 incomplete, order
//                  5 missing", "bad number on line 17", ...)
// @param[out] warnings when given, receives on success where the model is
//                  not to be trusted there (ModelWarnings)
// @return false, with out untouched, when "WMM.COF" in the current folder
//         cannot be read or is not a whole model. Every call sees the file
//         as it is now: its model is parsed again whenever the file is
//         another or has changed since it was read (its device, inode, size,
//         modification and change times), and kept in between.
bool ComputeFieldElements(double modelYear, double longitude, double latitude, double height,
                          FieldElements& out, std::string* why = nullptr,
                          std::vector<ModelWarning>* warnings = nullptr);

// As ComputeFieldElements, from a coefficient file at the given path.
bool ComputeFieldElementsFrom(const std::string& path, double modelYear, double longitude,
                              double latitude, double height, FieldElements& out,
                              std::string* why = nullptr, std::vector<ModelWarning>* warnings = nullptr);

// The short form for the maps and the diagram: the application's model year,
// height 0, single precision. Returns false when "WMM.COF" in the current
// folder cannot be read, with the reason in why as above; out then keeps
// what it held.
bool FieldAtPoint(float longitude, float latitude, FieldElementsF& out, std::string* why = nullptr);

// The model in "WMM.COF" in the current folder as it is now, the one the
// functions above evaluate (parsed again only when the file changed), for a
// computation over many points at once (a survey plan's lines). nullptr,
// with the reader's reason in why, when the file cannot be read or is not a
// whole model. The model pointed to holds until the next call of a function
// of this file.
const MagneticModel* CurrentMagneticModel(std::string* why = nullptr);

// The model year FieldAtPoint uses: the application object's, handed over
// once at start-up (2025.0 until then).
void SetFieldAtPointModelYear(double modelYear);
double FieldAtPointModelYear();
