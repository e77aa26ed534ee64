#include "core/common/Trace.h"

#include "core/common/NumberText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
TraceSink g_sink = nullptr;
}

void SetTraceSink(TraceSink sink)
{
    g_sink = sink;
}

void Trace(const char* format, ...)
{
    if (!g_sink)
        return;
    CNumericLocale c;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n >= 0) {
        std::vector<char> line(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        g_sink(line.data());
    }
    va_end(again);
}
