// The plain coefficient reader on any bytes: no crash, no hang, no unbounded
// allocation; a refusal always says why, a model it accepts holds only
// finite numbers and evaluates without trapping.
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include "ModelChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '%')
        return 0; // that is the SHDF reader's input
    MagneticModel model;
    std::string why;
    const bool read = ParseMagneticModel(reinterpret_cast<const char*>(data), size, model, &why);
    CheckReaderResult(read, model, why);
    // Evaluating a model of a degree far beyond any published one only
    // spends the fuzzer's time; the reader is what is under test.
    if (read && model.nMax <= 133) {
        EvaluateMagneticModel(model, 2027.5, 240.0, -80.0, 100.0);
        EvaluateMagneticModel(model, model.epoch, 0.0, 90.0, 0.0);
    }
    return 0;
}
