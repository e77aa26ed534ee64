#include "plan/PlanField.h"

#include "core/common/NumberText.h"
#include "plan/PlanErrors.h"
#include "plan/PlanWarnings.h"

GeomagneticElements FieldAt(FieldEvaluator& field, double year, double longitude, double latitude,
                            double height, long line)
{
    const GeomagneticElements e = field.At(year, longitude, latitude, height);
    if (!FiniteField(e))
        Fail((line ? FormatC("line %ld: ", line) : std::string()) +
             FormatC("the model gives no finite field for the year %g at a height of %g km", year, height));
    return e;
}

GeomagneticElements FieldAt(const MagneticModel& model, double year, double longitude, double latitude,
                            double height, long line)
{
    FieldEvaluator field(model);
    return FieldAt(field, year, longitude, latitude, height, line);
}

SiteField EvaluateSite(const MagneticModel& model, double year, double longitude, double latitude,
                       double heightKm)
{
    SiteField site;
    site.field = FieldAt(model, year, longitude, latitude, heightKm);
    site.warnings = ReportWarnings(model, year, heightKm, site.field.H);
    return site;
}
