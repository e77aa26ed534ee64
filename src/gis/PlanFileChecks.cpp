#include "gis/PlanFileChecks.h"

#include "core/common/NumberText.h"
#include "core/platform/Platform.h"

#include <cpl_http.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <cpl_vsi_virtual.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_srs_api.h>
#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char kLocalOnly[] = "Tylo reads plans from local files only";

// What GDAL asks of a network file system: nothing opens, nothing is there.
class NoNetworkFilesystem final : public VSIFilesystemHandler
{
public:
    VSIVirtualHandle* Open(const char* path, const char*, bool setError, CSLConstList) override
    {
        if (setError)
            VSIError(VSIE_FileError, "%s: %s", path, kLocalOnly);
        errno = EACCES;
        return nullptr;
    }
    int Stat(const char*, VSIStatBufL*, int) override
    {
        errno = ENOENT;
        return -1;
    }
    bool IsLocal(const char*) override { return false; }
};

CPLHTTPResult* RefuseHttp(const char* url, CSLConstList, GDALProgressFunc, void*, CPLHTTPFetchWriteFunc, void*, void*)
{
    auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
    result->nStatus = 1;
    result->pszErrBuf = CPLStrdup((std::string(url ? url : "") + ": " + kLocalOnly).c_str());
    CPLError(CE_Failure, CPLE_AppDefined, "%s", result->pszErrBuf);
    return result;
}

bool StartsWith(const std::string& text, const char* head)
{
    return text.compare(0, std::char_traits<char>::length(head), head) == 0;
}

// "http://", "ftp://", "s3://": what curl or GDAL would fetch.
bool IsUrl(const std::string& path)
{
    const std::size_t colon = path.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(path[i])) && path[i] != '+' && path[i] != '-' && path[i] != '.')
            return false;
    return true;
}

bool IsZipArchive(const std::string& path)
{
    VSILFILE* file = VSIFOpenL(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char head[4] = {};
    const bool read = VSIFReadL(head, 1, sizeof head, file) == sizeof head;
    VSIFCloseL(file);
    // A member's local header, or the end of an empty archive.
    return read && head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

std::string SizeText(std::uint64_t bytes)
{
    return bytes % 1000000000 == 0 ? FormatC("%llu GB", static_cast<unsigned long long>(bytes / 1000000000))
           : bytes % 1000000 == 0  ? FormatC("%llu MB", static_cast<unsigned long long>(bytes / 1000000))
                                   : FormatC("%llu bytes", static_cast<unsigned long long>(bytes));
}

// The members of a ZIP archive, inflated and counted, never held: the sizes
// its directory states first (an honest archive too large is refused
// without inflating a byte), then what the members really inflate to.
bool CheckInflatedSize(const std::string& path, std::uint64_t limit, const PlanCancelCheck& cancelled,
                       PlanReadError& error)
{
    const std::string root = "/vsizip/{" + path + "}";
    const CPLStringList names(VSIReadDirRecursive(root.c_str()));
    const std::string tooLarge = "its zipped contents inflate past " + SizeText(limit) +
                                 ", the most Tylo reads of one plan file";
    std::vector<std::string> members;
    std::uint64_t stated = 0;
    for (int i = 0; i < names.size(); ++i) {
        VSIStatBufL info{};
        const std::string member = root + "/" + names[i];
        if (VSIStatExL(member.c_str(), &info, VSI_STAT_SIZE_FLAG | VSI_STAT_NATURE_FLAG) != 0 ||
            VSI_ISDIR(info.st_mode))
            continue;
        stated += static_cast<std::uint64_t>(info.st_size);
        if (stated > limit) {
            error = {PlanReadFailure::TooLarge, tooLarge};
            return false;
        }
        members.push_back(member);
    }
    std::vector<char> buffer(1 << 20);
    std::uint64_t inflated = 0;
    for (const std::string& member : members) {
        VSILFILE* file = VSIFOpenL(member.c_str(), "rb");
        if (!file)
            continue; // GDAL says why when it opens the plan
        for (std::size_t n; (n = VSIFReadL(buffer.data(), 1, buffer.size(), file)) > 0;) {
            inflated += n;
            const bool cancel = cancelled && cancelled();
            if (inflated > limit || cancel) {
                VSIFCloseL(file);
                error = cancel ? PlanReadError{PlanReadFailure::Cancelled, "interrupted"}
                               : PlanReadError{PlanReadFailure::TooLarge, tooLarge};
                return false;
            }
        }
        VSIFCloseL(file);
    }
    return true;
}

// The path without its extension.
std::string StemOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

int ProgressHandler(void* cancelled)
{
    const PlanCancelCheck& check = *static_cast<const PlanCancelCheck*>(cancelled);
    return check && check() ? 1 : 0;
}

} // namespace

void KeepGdalLocal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CPLHTTPSetFetchCallback(RefuseHttp, nullptr);
        OSRSetPROJEnableNetwork(FALSE);
        // The handlers replaced stay reachable to the end, past every
        // static destructor: GDAL never deletes one.
        static auto* const replaced = new std::vector<VSIFilesystemHandler*>;
        const CPLStringList prefixes(VSIFileManager::GetPrefixes());
        for (int i = 0; i < prefixes.size(); ++i) {
            VSIFilesystemHandler* handler = VSIFileManager::GetHandler(prefixes[i]);
            if (handler && !handler->IsLocal(prefixes[i])) {
                replaced->push_back(handler);
                VSIFileManager::InstallHandler(prefixes[i], new NoNetworkFilesystem);
            }
        }
    });
}

bool CheckPlanFile(const std::string& path, const PlanReadOptions& options, const PlanCancelCheck& cancelled,
                   PlanReadError& error)
{
    if (IsUrl(path)) {
        error = {PlanReadFailure::CannotOpen, std::string("a network address: ") + kLocalOnly};
        return false;
    }
    if (StartsWith(path, "/vsi")) {
        error = {PlanReadFailure::CannotOpen, std::string("a path of GDAL's virtual file systems: ") + kLocalOnly};
        return false;
    }
    std::string why;
    if (!CanReadFile(path, &why)) {
        error = {PlanReadFailure::CannotOpen, why};
        return false;
    }
    return !IsZipArchive(path) || CheckInflatedSize(path, options.inflatedLimit, cancelled, error);
}

std::uint64_t VertexCount(const OGRGeometry* geometry)
{
    if (!geometry)
        return 0;
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbPoint)
        return geometry->IsEmpty() ? 0 : 1;
    if (type == wkbCompoundCurve) {
        std::uint64_t count = 0;
        for (const OGRCurve* part : *geometry->toCompoundCurve())
            count += VertexCount(part);
        return count;
    }
    if (OGR_GT_IsCurve(type))
        return static_cast<std::uint64_t>(geometry->toSimpleCurve()->getNumPoints());
    if (OGR_GT_IsSubClassOf(type, wkbCurvePolygon)) {
        std::uint64_t count = 0;
        for (const OGRCurve* ring : *geometry->toCurvePolygon())
            count += VertexCount(ring);
        return count;
    }
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        std::uint64_t count = 0;
        for (const OGRGeometry* part : *geometry->toGeometryCollection())
            count += VertexCount(part);
        return count;
    }
    if (OGR_GT_IsSubClassOf(type, wkbPolyhedralSurface)) {
        std::uint64_t count = 0;
        for (const OGRPolygon* part : *geometry->toPolyhedralSurface())
            count += VertexCount(part);
        return count;
    }
    return 0;
}

std::string CrsFileProblem(const std::string& path)
{
    for (const char* extension : {".prj", ".PRJ"}) {
        const std::string prj = StemOf(path) + extension;
        struct stat info{};
        if (lstat(prj.c_str(), &info) != 0)
            continue;
        std::string why;
        if (!CanReadFile(prj, &why))
            return prj + ": " + why;
        return prj + " holds no coordinate reference system GDAL reads";
    }
    return {};
}

SqliteInterrupt::SqliteInterrupt(GDALDataset& dataset, const PlanCancelCheck& cancelled) : m_cancelled(cancelled)
{
    if (!cancelled)
        return;
    // GDAL's drivers on SQLite (GeoPackage, SQLite and SpatiaLite) hand out
    // their connection by this name.
    m_database = static_cast<sqlite3*>(dataset.GetInternalHandle("SQLITE_HANDLE"));
    if (m_database)
        sqlite3_progress_handler(m_database, 10000, ProgressHandler,
                                 const_cast<void*>(static_cast<const void*>(&m_cancelled)));
}

SqliteInterrupt::~SqliteInterrupt()
{
    if (m_database)
        sqlite3_progress_handler(m_database, 0, nullptr, nullptr);
}
