#include "field/Field.h"

#include "field/wmmlib/geomagnetismlibrary.h"

const char kCoefficientFileName[] = "WMM.COF";

namespace {
double g_fieldAtPointYear = 2025.0;
}

bool ComputeFieldElements(double modelYear, double longitude, double latitude, double height,
                          FieldElements& out, std::string* why, std::vector<ModelWarning>* warnings)
{
    return ComputeFieldElementsFrom(kCoefficientFileName, modelYear, longitude, latitude, height, out,
                                    why, warnings);
}

bool ComputeFieldElementsFrom(const std::string& path, double modelYear, double longitude,
                              double latitude, double height, FieldElements& out, std::string* why,
                              std::vector<ModelWarning>* warnings)
{
    // Read afresh on every call: a file replaced or removed while the program
    // runs counts from the next call on.
    MagneticModel model;
    if (!LoadMagneticModel(path, model, why))
        return false;
    const GeomagneticElements e = EvaluateMagneticModel(model, modelYear, longitude, latitude, height);
    out.declination = e.declination;
    out.inclination = e.inclination;
    out.totalField = e.F;
    if (warnings)
        *warnings = ModelWarnings(model, modelYear, height, e.H);
    return true;
}

bool FieldAtPoint(float longitude, float latitude, FieldElementsF& out, std::string* why)
{
    FieldElements e;
    if (!ComputeFieldElements(g_fieldAtPointYear, longitude, latitude, 0.0, e, why))
        return false;
    out.declination = static_cast<float>(e.declination);
    out.inclination = static_cast<float>(e.inclination);
    out.totalField = static_cast<float>(e.totalField);
    return true;
}

void SetFieldAtPointModelYear(double modelYear)
{
    g_fieldAtPointYear = modelYear;
}

double FieldAtPointModelYear()
{
    return g_fieldAtPointYear;
}
