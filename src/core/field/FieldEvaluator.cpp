#include "core/field/FieldEvaluator.h"

#include <cmath>

GeomagneticElements FieldEvaluator::At(double year, double longitude, double latitude, double height)
{
    if (!m_year || *m_year != year) {
        m_moved = MoveCoefficients(m_model, year);
        m_year = year;
    }
    const GeocentricPoint point = GeodeticToGeocentric(longitude, latitude, height);
    return ElementsFromSpherical(SynthesizeField(m_moved, point), point);
}

bool FiniteField(const GeomagneticElements& e)
{
    for (double v : {e.X, e.Y, e.Z, e.H, e.F, e.declination, e.inclination})
        if (!std::isfinite(v))
            return false;
    return true;
}

FieldElements ToFieldElements(const GeomagneticElements& e)
{
    FieldElements f;
    f.declination = e.declination;
    f.inclination = e.inclination;
    f.totalField = e.F;
    return f;
}

FieldElementsF SinglePrecision(const FieldElements& e)
{
    FieldElementsF f;
    f.declination = static_cast<float>(e.declination);
    f.inclination = static_cast<float>(e.inclination);
    f.totalField = static_cast<float>(e.totalField);
    return f;
}

FieldElementsF PointField(FieldEvaluator& field, double year, float longitude, float latitude)
{
    return SinglePrecision(ToFieldElements(field.At(year, longitude, latitude, 0.0)));
}
