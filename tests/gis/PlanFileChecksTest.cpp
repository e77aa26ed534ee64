// A plan is read from a file on this machine, and only as far as it is
// sensible: what would block, reach the network or inflate without bound is
// refused before GDAL opens it, what would run for ever stops when asked.
// The files are made by GDAL, then bent where GDAL would write nothing
// hostile (a ZIP directory that lies, a view without end).
#include "gis/PlanLines.h"

#include "core/common/NumberText.h"

#include "GisFixture.h"
#include "TestFiles.h"

#include <chrono>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>

using namespace gistest;

namespace {

// A read that blocks fails the test by ending it, rather than hanging it.
class Deadline
{
public:
    explicit Deadline(unsigned seconds) { alarm(seconds); }
    ~Deadline() { alarm(0); }
};

PlanReadError ReadFails(const std::string& path, const PlanReadOptions& options = {},
                        const PlanCancelCheck& cancelled = {})
{
    PlanLines plan;
    PlanReadError error;
    EXPECT_FALSE(ReadPlanLines(path, options, plan, error, nullptr, {}, cancelled)) << path;
    EXPECT_EQ(error.message.find('\n'), std::string::npos) << error.message;
    return error;
}

Layer Line(const std::string& name = "lines")
{
    return {name, "EPSG:4326", wkbLineString, {}, {{"LINESTRING (24 60, 24.01 60.01)", {}}}, {}};
}

// A ZIP archive of one member, made by GDAL, whose directory then states
// the member's size as stated (local header and central directory).
void WriteZip(const std::string& path, const std::string& member, const std::string& content,
              std::uint32_t stated = 0)
{
    void* zip = CPLCreateZip(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(CPLCreateFileInZip(zip, member.c_str(), nullptr), CE_None);
    ASSERT_EQ(CPLWriteFileInZip(zip, content.data(), static_cast<int>(content.size())), CE_None);
    ASSERT_EQ(CPLCloseFileInZip(zip), CE_None);
    ASSERT_EQ(CPLCloseZip(zip), CE_None);
    if (stated == 0)
        return;
    std::string bytes = ReadText(path);
    const std::size_t central = bytes.rfind("PK\x01\x02");
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    ASSERT_NE(central, std::string::npos);
    std::memcpy(&bytes[22], &stated, 4);
    std::memcpy(&bytes[central + 24], &stated, 4);
    WriteText(path, bytes);
}

std::string KmlWithComment(std::size_t commentBytes)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><kml xmlns="http://www.opengis.net/kml/2.2"><Document>)"
           "<Placemark><LineString><coordinates>24,60 24.01,60.01</coordinates></LineString></Placemark><!--" +
           std::string(commentBytes, ' ') + "--></Document></kml>";
}

// A GeoPackage with views GDAL serves as layers, added through GDAL's SQL.
void AddView(const std::string& path, const std::string& name, const std::string& select)
{
    GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(dataset);
    for (const std::string& sql :
         {"CREATE VIEW " + name + " AS " + select,
          "INSERT INTO gpkg_contents (table_name, data_type, identifier, srs_id) VALUES ('" + name + "', 'features', '" +
              name + "', 4326)",
          "INSERT INTO gpkg_geometry_columns VALUES ('" + name + "', 'geom', 'LINESTRING', 4326, 0, 0)"}) {
        CPLErrorReset();
        dataset->ExecuteSQL(sql.c_str(), nullptr, nullptr);
        ASSERT_EQ(CPLGetLastErrorType(), CE_None) << sql << ": " << CPLGetLastErrorMsg();
    }
}

} // namespace

// A FIFO would have GDAL wait for a writer for ever, a folder have it search
// everything in it, a device be read as a file; a URL or a path of GDAL's
// network file systems would go out to a server that may never answer.
TEST(PlanFileChecks, WhatIsNoLocalFileIsRefusedBeforeGdalOpensIt)
{
    const Deadline deadline(60);
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "plan.gpkg").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder / "plans.gpkg").c_str(), 0700), 0);
    WriteFixture("GPKG", folder / "plans.gpkg/a.gpkg", {Line()});
    ASSERT_EQ(symlink((folder / "plan.gpkg").c_str(), (folder / "link.gpkg").c_str()), 0);
    const SilentServer server;
    struct Case
    {
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases = {
        {folder / "plan.gpkg", "a FIFO, not a file"},
        {folder / "link.gpkg", "a FIFO, not a file"},
        {folder / "plans.gpkg", "a folder, not a file"},
        {"/dev/zero", "a device, not a file"},
        {server.Url("plan.geojson"), "a network address: Tylo reads plans from local files only"},
        {"/vsicurl/" + server.Url("plan.geojson"),
         "a path of GDAL's virtual file systems: Tylo reads plans from local files only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PlanReadError error = ReadFails(c.path);
        EXPECT_EQ(error.failure, PlanReadFailure::CannotOpen);
        EXPECT_EQ(error.message, c.message);
    }
    EXPECT_FALSE(server.Reached());
}

// What a file names beyond itself is not fetched either: a GeoJSON's "crs"
// link, a virtual layer's source on a server.
TEST(PlanFileChecks, NothingAFileNamesIsFetched)
{
    const Deadline deadline(60);
    TempFolder folder;
    const SilentServer server;
    WriteFixture("GeoJSON", folder / "plan.geojson", {Line()});
    std::string json = ReadText(folder / "plan.geojson");
    const std::size_t crs = json.find("\"crs\"");
    ASSERT_NE(crs, std::string::npos) << json;
    json.replace(crs, json.find("} }", crs) + 3 - crs,
                 R"("crs": { "type": "link", "properties": { "href": ")" + server.Url("crs.wkt") +
                     R"(", "type": "ogcwkt" } })");
    WriteText(folder / "link.geojson", json);
    WriteText(folder / "remote.vrt", "<OGRVRTDataSource><OGRVRTLayer name=\"lines\"><SrcDataSource>/vsicurl/" +
                                         server.Url("lines.geojson") +
                                         "</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>");
    EXPECT_EQ(ReadFails(folder / "link.geojson").message,
              server.Url("crs.wkt") + ": Tylo reads plans from local files only");
    EXPECT_EQ(ReadFails(folder / "remote.vrt").failure, PlanReadFailure::CannotOpen);
    EXPECT_FALSE(server.Reached());
}

// A KMZ of a few kilobytes may inflate to gigabytes, and its directory may
// state any size: refused past the limit by what it states, and by what it
// inflates to where it states less.
TEST(PlanFileChecks, AZippedFileThatWouldInflatePastTheLimitIsRefused)
{
    TempFolder folder;
    WriteZip(folder / "honest.kmz", "doc.kml", KmlWithComment(100));
    WriteZip(folder / "states3gb.kmz", "doc.kml", KmlWithComment(100), 3000000000u);
    WriteZip(folder / "states4kb.kmz", "doc.kml", KmlWithComment(3000000), 4000);
    // Not by its name: a shapefile's reader opens a ZIP too.
    WriteZip(folder / "states3gb.bin", "plan.kml", KmlWithComment(100), 3000000000u);

    PlanLines plan;
    PlanReadError error;
    ASSERT_TRUE(ReadPlanLines(folder / "honest.kmz", {}, plan, error)) << error.message;
    for (const char* file : {"states3gb.kmz", "states3gb.bin"}) {
        const PlanReadError refused = ReadFails(folder / file);
        EXPECT_EQ(refused.failure, PlanReadFailure::TooLarge) << file;
        EXPECT_EQ(refused.message, "its zipped contents inflate past 2 GB, the most Tylo reads of one plan file");
    }
    PlanReadOptions small;
    small.inflatedLimit = 1000000;
    const PlanReadError refused = ReadFails(folder / "states4kb.kmz", small);
    EXPECT_EQ(refused.failure, PlanReadFailure::TooLarge);
    EXPECT_EQ(refused.message, "its zipped contents inflate past 1 MB, the most Tylo reads of one plan file");
}

// Vertices past the limit, counted as the features come, and before a
// feature's segments are made: refused, naming the limit.
TEST(PlanFileChecks, APlanOfMoreVerticesThanTheLimitIsRefused)
{
    TempFolder folder;
    Layer layer{"lines", "EPSG:4326", wkbUnknown, {}, {}, {}};
    layer.features = {{"LINESTRING (24 60, 24.01 60, 24.02 60)", {}},
                      {"POINT (24 60)", {}},
                      {"", {}}, // counts one: a layer of empty rows has no end either
                      {"MULTILINESTRING ((24 61, 24 61.01), (25 61, 25 61.01))", {}}};
    WriteFixture("GPKG", folder / "plan.gpkg", {layer});
    PlanReadOptions options;
    options.vertexLimit = 9;
    PlanLines plan;
    PlanReadError error;
    EXPECT_TRUE(ReadPlanLines(folder / "plan.gpkg", options, plan, error)) << error.message;
    options.vertexLimit = 8;
    const PlanReadError refused = ReadFails(folder / "plan.gpkg", options);
    EXPECT_EQ(refused.failure, PlanReadFailure::TooLarge);
    EXPECT_EQ(refused.message, "it holds more than 8 vertices, the most Tylo reads of one plan file");
    EXPECT_EQ(kPlanVertexLimit, 20000000u);
    EXPECT_EQ(kPlanInflatedLimit, 2000000000u);
}

// A GeoPackage's view may never end: rows without end, or a query that
// never gives its first row. Asked to stop, the read stops.
TEST(PlanFileChecks, AReadThatWouldNeverEndStopsWhenAsked)
{
    const Deadline deadline(60);
    TempFolder folder;
    WriteFixture("GPKG", folder / "plan.gpkg", {Line()});
    const std::string endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
    AddView(folder / "plan.gpkg", "rows", endless + "SELECT n.i AS fid, l.geom AS geom FROM n, lines l");
    AddView(folder / "plan.gpkg", "silence", endless + "SELECT n.i AS fid, l.geom AS geom FROM n, lines l WHERE n.i < 0");
    for (const char* view : {"rows", "silence"}) {
        SCOPED_TRACE(view);
        PlanReadOptions options;
        options.layer = view;
        const auto start = std::chrono::steady_clock::now();
        const PlanReadError error = ReadFails(folder / "plan.gpkg", options, [&] {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
        });
        EXPECT_EQ(error.failure, PlanReadFailure::Cancelled) << error.message;
    }
}
