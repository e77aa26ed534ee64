#pragma once
// Where the World Magnetic Model is not to be trusted. Its field is computed
// there all the same; these are the reasons a result may be less accurate than
// the model's stated error, in the model report's own terms.

#include "core/field/wmmlib/geomagnetismlibrary.h"

#include <string>
#include <vector>

// An edition of the model covers five years from its epoch.
constexpr double kModelSpanYears = 5.0;
// The heights the model is made for, km above the WGS-84 ellipsoid.
constexpr double kModelHeightMinKm = -1.0;
constexpr double kModelHeightMaxKm = 850.0;
// Horizontal intensity around the magnetic poles below which the model's
// declination is unreliable (blackout zone) or degraded (caution zone), nT.
constexpr double kBlackoutHorizontalNt = 2000.0;
constexpr double kCautionHorizontalNt = 6000.0;

enum class ModelWarningKind
{
    Year,     // outside epoch .. epoch + kModelSpanYears
    Height,   // outside kModelHeightMinKm .. kModelHeightMaxKm
    Blackout, // horizontal field below kBlackoutHorizontalNt
    Caution,  // below kCautionHorizontalNt, not below kBlackoutHorizontalNt
};

struct ModelWarning
{
    ModelWarningKind kind;
    std::string text;  // one sentence, no final stop; names the model as its file does
    std::string brief; // what it is in a few words, for the window's two-line instruction box
};

// The warnings for one evaluation of the model, in the order of the kinds;
// none (and no allocation) where the model holds. The bounds themselves are
// inside. The polar zones are warned of only within the model's heights.
// @param modelYear decimal year the field was computed for
// @param heightKm height above the WGS-84 ellipsoid, km
// @param horizontalNt horizontal intensity there, nT
std::vector<ModelWarning> ModelWarnings(const MagneticModel& model, double modelYear, double heightKm,
                                        double horizontalNt);
