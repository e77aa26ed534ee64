#include "core/common/NumberText.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

CNumericLocale::CNumericLocale() : m_previous(uselocale(CLocale())) {}

CNumericLocale::~CNumericLocale()
{
    uselocale(static_cast<locale_t>(m_previous));
}

bool ScanDouble(const char* text, double& value, std::size_t* end)
{
    if (!text)
        return false;
    char* stop = nullptr;
    const double v = strtod_l(text, &stop, CLocale());
    if (stop == text)
        return false;
    value = v;
    if (end)
        *end = static_cast<std::size_t>(stop - text);
    return true;
}

bool ScanInt(const char* text, int& value, std::size_t* end)
{
    if (!text)
        return false;
    char* stop = nullptr;
    errno = 0;
    const long v = strtol_l(text, &stop, 10, CLocale());
    if (stop == text || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    if (end)
        *end = static_cast<std::size_t>(stop - text);
    return true;
}

std::string FormatC(const char* format, ...)
{
    CNumericLocale c;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

std::string HemisphereText(double degrees, char degreeSign, char positive, char negative)
{
    // 0 - degrees, not -degrees: zero prints "0.00", not "-0.00".
    return degrees > 0 ? FormatC("%2.2lf%c%c", degrees, degreeSign, positive)
                       : FormatC("%2.2lf%c%c", 0 - degrees, degreeSign, negative);
}
