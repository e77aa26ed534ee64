#include "plan/PlanOutput.h"

#include "plan/PlanOptions.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void OutputLost(int error)
{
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
