// The solutions loader on any bytes, then the lookups the dialog makes; a
// mounting found is always finite.
#include "solutions/Solutions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSolutions solutions;
    std::string error;
    solutions.LoadText(std::string(reinterpret_cast<const char*>(data), size), error);
    const double cases[][2] = {{0, 0}, {200, 60}, {-180, -90}, {180, 90}, {365, 10}, {-725.5, -45}};
    for (const auto& c : cases) {
        for (const char* name : {"Generic", "Orlan"}) {
            std::string label, note, area;
            double tilt = 0, rotation = 0;
            int usable = 0;
            if (solutions.FindSolution(name, c[0], c[1], label, note, tilt, rotation, usable) &&
                (!std::isfinite(tilt) || !std::isfinite(rotation)))
                __builtin_trap();
            solutions.FindArea(c[0], c[1], area);
        }
    }
    return 0;
}
