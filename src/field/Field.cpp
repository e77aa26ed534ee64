#include "field/Field.h"

#include "field/wmmlib/geomagnetismlibrary.h"

// Placeholder until the model lands: every computation fails.
const char kCoefficientFileName[] = "WMM.COF";

namespace {
double g_fieldAtPointYear = 2025.0;
}

bool ComputeFieldElements(double modelYear, double longitude, double latitude, double height,
                          FieldElements& out)
{
    return ComputeFieldElementsFrom(kCoefficientFileName, modelYear, longitude, latitude, height, out);
}

bool ComputeFieldElementsFrom(const std::string&, double, double, double, double, FieldElements&)
{
    return false;
}

void FieldAtPoint(float longitude, float latitude, FieldElementsF& out)
{
    FieldElements e;
    if (!ComputeFieldElements(g_fieldAtPointYear, longitude, latitude, 0.0, e))
        return;
    out.declination = static_cast<float>(e.declination);
    out.inclination = static_cast<float>(e.inclination);
    out.totalField = static_cast<float>(e.totalField);
}

void SetFieldAtPointModelYear(double modelYear)
{
    g_fieldAtPointYear = modelYear;
}

double FieldAtPointModelYear()
{
    return g_fieldAtPointYear;
}
