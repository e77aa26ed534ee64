#include "reference/ReferenceField.h"

#include <GeographicLib/MagneticModel.hpp>

ReferenceField ReferenceFieldAt(double year, double longitude, double latitude, double heightKm)
{
    static const GeographicLib::MagneticModel model("wmm2025", TYLO_TEST_DATA "/geographiclib");
    double east = 0, north = 0, up = 0;
    model(year, latitude, longitude, heightKm * 1000, east, north, up);
    ReferenceField field;
    GeographicLib::MagneticModel::FieldComponents(east, north, up, field.horizontal, field.totalField,
                                                  field.declination, field.inclination);
    return field;
}
