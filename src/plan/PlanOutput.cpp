#include "plan/PlanOutput.h"

#include "core/common/NumberText.h"
#include "core/platform/Platform.h"
#include "plan/PlanOptions.h"
#include "plan/PlanProgress.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A write that Ctrl-C broke off is the interrupt, not a lost output.
[[noreturn]] void OutputLost(int error)
{
    CheckInterrupt();
    throw DataError{std::string("cannot write the output: ") + ErrorText(error)};
}

} // namespace

void WriteOutput(const std::string& text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        OutputLost(errno ? errno : EIO);
}

void FinishOutput()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushError = errno;
    // Closing reports what a file system kept back until then.
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    if (!flushed)
        OutputLost(flushError ? flushError : EIO);
    if (!closed)
        OutputLost(errno ? errno : EIO);
}

void OutputBuffer::Pass()
{
    if (m_text.size() >= (1 << 16))
        Flush();
}

void OutputBuffer::Flush()
{
    WriteOutput(m_text);
    m_text.clear();
}

double CompassHeading(double heading)
{
    double h = std::fmod(heading, 360.0);
    if (h < 0)
        h += 360.0;
    if (h >= 360.0)
        h = 0; // a hair below 0 plus 360 rounds to 360
    return h + 0.0; // -0 becomes 0
}

std::string HeadingText(const char* format, double heading)
{
    const std::string text = FormatC(format, CompassHeading(heading));
    double shown = 0;
    if (ScanDouble(text, shown) && shown >= 360.0)
        return FormatC(format, 0.0);
    return text;
}
