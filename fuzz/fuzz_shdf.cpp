// The SHDF reader on any bytes after its leading '%'.
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include "ModelChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text = "%";
    text.append(reinterpret_cast<const char*>(data), size);
    MagneticModel model;
    std::string why;
    const bool read = ParseMagneticModel(text.data(), text.size(), model, &why);
    CheckReaderResult(read, model, why);
    // Evaluating a model of a degree far beyond any published one only
    // spends the fuzzer's time; the reader is what is under test.
    if (read && model.nMax <= 133) {
        EvaluateMagneticModel(model, 2027.5, 240.0, -80.0, 100.0);
        EvaluateMagneticModel(model, model.epoch, 0.0, -90.0, 0.0);
    }
    return 0;
}
