#include "plan/PlanJson.h"

#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"

#include <cmath>

namespace {

// nlohmann/json writes a non-finite number as null, which would pass for
// "no value"; every command checks its numbers before, so this is the last
// guard.
bool AllFinite(const Json& value)
{
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const Json& item : value)
            if (!AllFinite(item))
                return false;
    return true;
}

} // namespace

Json JsonText(const std::string& bytes)
{
    // Texts of the solutions file are Windows-1252 bytes; the plain ASCII of
    // the shipped file passes unchanged.
    std::string utf8;
    utf8.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return Json(utf8);
}

void PrintJson(const Json& value)
{
    if (!AllFinite(value))
        Fail("the input gives a result that is not a finite number");
    WriteOutput(value.dump(2) + "\n");
}
