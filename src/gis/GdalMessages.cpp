#include "gis/GdalMessages.h"

#include "gis/PlanFileChecks.h"

#include <cpl_error.h>
#include <gdal.h>

#include <algorithm>
#include <mutex>

namespace {

void CPL_STDCALL Handler(CPLErr kind, CPLErrorNum, const char* message)
{
    if (kind == CE_Debug || kind == CE_None)
        return;
    static_cast<GdalMessages*>(CPLGetErrorHandlerUserData())->Add(kind != CE_Warning, message);
}

// One line: GDAL's messages may hold line breaks (a driver quoting a file).
std::string OneLine(const char* message)
{
    std::string line = message ? message : "";
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

void RegisterGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        KeepGdalLocal();
    });
}

GdalMessages::GdalMessages()
{
    CPLPushErrorHandlerEx(Handler, this);
}

GdalMessages::~GdalMessages()
{
    CPLPopErrorHandler();
}

void GdalMessages::Add(bool error, const char* message)
{
    std::string line = OneLine(message);
    if (error) {
        m_lastError = std::move(line);
    } else if (!line.empty() && std::find(m_warnings.begin(), m_warnings.end(), line) == m_warnings.end()) {
        if (m_warnings.size() < kKeptWarnings)
            m_warnings.push_back(std::move(line));
        else
            ++m_moreWarnings;
    }
}

std::vector<std::string> GdalMessages::Take()
{
    std::vector<std::string> warnings;
    warnings.swap(m_warnings);
    if (m_moreWarnings > 0)
        warnings.push_back(std::to_string(m_moreWarnings) + " more warning" + (m_moreWarnings == 1 ? "" : "s") +
                           " of GDAL's");
    m_moreWarnings = 0;
    m_lastError.clear();
    return warnings;
}
