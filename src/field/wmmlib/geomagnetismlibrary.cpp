#include "field/wmmlib/geomagnetismlibrary.h"

// Placeholder until the model lands.
bool LoadMagneticModel(const std::string&, MagneticModel&) { return false; }
bool ParseMagneticModel(const char*, std::size_t, MagneticModel&) { return false; }
GeomagneticElements EvaluateMagneticModel(const MagneticModel&, double, double, double, double)
{
    return {};
}
