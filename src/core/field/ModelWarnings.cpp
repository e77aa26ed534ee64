#include "core/field/ModelWarnings.h"

#include "core/common/NumberText.h"

std::vector<ModelWarning> ModelWarnings(const MagneticModel& model, double modelYear, double heightKm,
                                        double horizontalNt)
{
    std::vector<ModelWarning> warnings;
    const double end = model.epoch + kModelSpanYears;
    if (!(modelYear >= model.epoch && modelYear <= end))
        warnings.push_back({ModelWarningKind::Year,
                            FormatC("the year %.2f lies outside %s's validity, %.1f to %.1f: the field is "
                                    "extrapolated and less accurate there",
                                    modelYear, model.modelName.c_str(), model.epoch, end),
                            FormatC("%.2f is outside %s's years", modelYear, model.modelName.c_str())});
    const bool heightInRange = heightKm >= kModelHeightMinKm && heightKm <= kModelHeightMaxKm;
    if (!heightInRange)
        warnings.push_back({ModelWarningKind::Height,
                            FormatC("the height %g km lies outside the model's range, %g to %g km: the field "
                                    "is less accurate there",
                                    heightKm, kModelHeightMinKm, kModelHeightMaxKm),
                            FormatC("%g km is outside the model's heights", heightKm)});
    // The zones are drawn around the poles at the heights the model is made
    // for; far above them the field weakens everywhere, and a site there is
    // in no zone, only out of the model's range.
    if (!heightInRange)
        return warnings;
    if (horizontalNt < kBlackoutHorizontalNt)
        warnings.push_back({ModelWarningKind::Blackout,
                            FormatC("the horizontal field is %.0f nT, below %.0f nT: the site lies in the "
                                    "model's blackout zone around a magnetic pole, where the declination is "
                                    "unreliable, and so are magnetic headings and the recommended mounting",
                                    horizontalNt, kBlackoutHorizontalNt),
                            "blackout zone of a magnetic pole"});
    else if (horizontalNt < kCautionHorizontalNt)
        warnings.push_back({ModelWarningKind::Caution,
                            FormatC("the horizontal field is %.0f nT, below %.0f nT: the site lies in the "
                                    "model's caution zone around a magnetic pole, where the declination may be "
                                    "in error, and so may magnetic headings and the recommended mounting",
                                    horizontalNt, kCautionHorizontalNt),
                            "caution zone of a magnetic pole"});
    return warnings;
}
