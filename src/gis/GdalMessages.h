#pragma once
// What GDAL and PROJ say, caught. GDAL writes its errors and warnings to
// standard error itself ("ERROR 1: ...") unless a handler takes them; while a
// GdalMessages lives, its handler does, and the caller says them in its own
// words, after the name of the file they concern.

#include <cstddef>
#include <string>
#include <vector>

// GDAL's drivers, registered once for the process, and GDAL kept to local
// files (KeepGdalLocal, gis/PlanFileChecks.h).
void RegisterGdal();

class GdalMessages
{
public:
    GdalMessages();
    ~GdalMessages();
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    // The last error GDAL raised since the start or the last Take, one line;
    // empty when none.
    const std::string& LastError() const { return m_lastError; }

    // The warnings raised since the start or the last Take, each once, in
    // the order first raised, one line each, the first kKeptWarnings of them
    // and then a line saying how many more; then forgets them and the error.
    std::vector<std::string> Take();
    static constexpr std::size_t kKeptWarnings = 5;

    // Called by GDAL's handler.
    void Add(bool error, const char* message);

private:
    std::string m_lastError;
    std::vector<std::string> m_warnings;
    long m_moreWarnings = 0;
};
