#pragma once
// How far the model's field may be from the field a sensor meets, as the
// model's own report states it: global averages over the Earth and the
// model's five years, for a quiet day and away from crustal anomalies.
// A crew compares its sensor's reading with the total field, and a
// mounting's margin with how far the field's direction may be off.

#include "core/field/wmmlib/geomagnetismlibrary.h"

struct ModelUncertainty
{
    bool known = false;           // false: the model's report is not one we hold
    double totalFieldNt = 0;      // F, nT
    double inclinationDeg = 0;    // I, degrees
    double declinationDeg = 0;    // D's constant part, degrees
    double declinationNtDeg = 0;  // D's part that grows as 1/H: this over H, degrees
};

// The stated uncertainty of the model, by its name: WMM-2025 and its
// high-resolution edition, whose main field is the same (F 138 nT, I 0.20
// degrees, D sqrt(0.26^2 + (5417 nT / H)^2) degrees).
ModelUncertainty UncertaintyOf(const MagneticModel& model);

// How far the field's direction may be off, degrees: the inclination's and
// the declination's uncertainties together, the declination's turned into an
// angle of the field itself (times cos I). 0 when the uncertainty is not
// known.
// @param horizontalNt, inclination the field at the place, nT and degrees
double DirectionUncertainty(const ModelUncertainty& uncertainty, double horizontalNt, double inclination);
