#pragma once
// How far the real field's direction may lie from the model's at a site: the
// model's own error, without the crustal anomalies and the storms a survey
// meets on top of it.

#include <optional>
#include <string>

// The World Magnetic Model 2025's global uncertainties (1 sigma), from its
// technical report: the inclination's, degrees, and the declination's, which
// grows where the horizontal field is weak: sqrt(0.26^2 + (5417 / H)^2)
// degrees, H in nT.
constexpr double kInclinationUncertainty = 0.20;
constexpr double kDeclinationUncertainty = 0.26;
constexpr double kDeclinationUncertaintyNt = 5417.0;
// The total field's, nT: how far a calibrated sensor's reading may lie from
// the model's on a quiet day away from crustal anomalies.
constexpr double kTotalFieldUncertaintyNt = 138.0;

struct FieldUncertaintyOf
{
    double angle = 0;       // degrees, 1 sigma
    bool overstated = false; // the figures are another model's and overstate this one's error
};

// The angle, degrees (1 sigma), within which the model's field direction is
// expected to lie: sqrt(dI^2 + (dD cos I)^2), a declination error turning the
// field by dD only in its horizontal part. For "WMM-2025" and for
// "WMMHR-2025" (whose own error is smaller: the same figures overstate it);
// for any other model, none.
// @param modelName the name on the coefficient file's first line
// @param inclination degrees
// @param horizontalNt the horizontal intensity at the site, nT
std::optional<FieldUncertaintyOf> FieldUncertainty(const std::string& modelName, double inclination,
                                                   double horizontalNt);

// The total field's uncertainty, nT (1 sigma), for the same models; for any
// other, none.
std::optional<double> TotalFieldUncertainty(const std::string& modelName);
