#pragma once
// The field as tylo-plan evaluates it: a point that gives no finite field
// fails as a bad argument, and a site's warnings go to standard error.

#include "core/field/FieldEvaluator.h"
#include "core/field/ModelWarnings.h"
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include <vector>

// The model's field at a point, through field (core/field/FieldEvaluator.h),
// which moves the coefficients once for a batch of one date. An input that
// gives no finite field (a year or height far beyond the model's reach)
// fails as a bad argument; line, when not 0, names the CSV line it came from.
// @param year decimal year; @param longitude, latitude degrees; @param height km
GeomagneticElements FieldAt(FieldEvaluator& field, double year, double longitude, double latitude,
                            double height, long line = 0);
// The same for one point of model.
GeomagneticElements FieldAt(const MagneticModel& model, double year, double longitude, double latitude,
                            double height, long line = 0);

// The field at one site (FieldAt: a field that is not a number fails as a
// bad argument) with its warnings, each written to standard error as one
// line, "tylo-plan: warning: ...".
struct SiteField
{
    GeomagneticElements field;
    std::vector<ModelWarning> warnings;
};
// @param year decimal year; @param longitude, latitude degrees; @param heightKm km
SiteField EvaluateSite(const MagneticModel& model, double year, double longitude, double latitude,
                       double heightKm);
