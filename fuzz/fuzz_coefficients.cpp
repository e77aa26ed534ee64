// The plain coefficient reader on any bytes: no crash, no hang, no unbounded
// allocation; a model it accepts evaluates to finite or NaN numbers without
// trapping.
#include "field/wmmlib/geomagnetismlibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '%')
        return 0; // that is the SHDF reader's input
    MagneticModel model;
    // Evaluating a model of a degree far beyond any published one only
    // spends the fuzzer's time; the reader is what is under test.
    if (ParseMagneticModel(reinterpret_cast<const char*>(data), size, model) && model.nMax <= 133) {
        EvaluateMagneticModel(model, 2027.5, 240.0, -80.0, 100.0);
        EvaluateMagneticModel(model, model.epoch, 0.0, 90.0, 0.0);
    }
    return 0;
}
