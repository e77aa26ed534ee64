#pragma once
// The model's field at many points: the coefficients are moved to a date once
// for all the points of that date (a batch's rows mostly share one, a map's
// grid always does), and each point is then one synthesis. Every caller that
// evaluates a loaded model point by point goes this way.

#include "core/field/FieldElements.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include <optional>

class FieldEvaluator
{
public:
    // The model must outlive the evaluator.
    explicit FieldEvaluator(const MagneticModel& model) : m_model(model) {}

    // The field at a point; no check of the result is made (a date or height
    // far beyond the model's reach gives numbers that are not finite).
    // @param year decimal year
    // @param longitude, latitude geodetic, degrees, east and north positive
    // @param height above the WGS-84 ellipsoid, km
    GeomagneticElements At(double year, double longitude, double latitude, double height);

private:
    const MagneticModel& m_model;
    std::optional<double> m_year; // of m_moved
    MovedCoefficients m_moved;
};

// True when every element is a finite number.
bool FiniteField(const GeomagneticElements& e);

// The three elements the rest of the program uses.
FieldElements ToFieldElements(const GeomagneticElements& e);

// The elements in single precision, as the maps and the diagram take them.
FieldElementsF SinglePrecision(const FieldElements& e);

// The field as the map window's read-out and the diagram take it: the site
// in single precision, on the ellipsoid, and the elements in single
// precision.
FieldElementsF PointField(FieldEvaluator& field, double year, float longitude, float latitude);
