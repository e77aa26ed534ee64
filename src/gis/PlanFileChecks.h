#pragma once
// What a plan file must be before GDAL opens it, and GDAL kept to the files
// on this machine. A plan is read from a local file: GDAL would otherwise
// take a URL for a file, follow a link inside one (a GeoJSON's "crs"), wait
// for ever on a FIFO, search a whole folder, or inflate a small zipped file
// (a KMZ) into gigabytes in memory. The reader (PlanLines.h) runs these
// checks; the limits are PlanReadOptions'.

#include "gis/PlanLines.h"

#include <cstdint>
#include <string>

class GDALDataset;
class OGRGeometry;
struct sqlite3;

// Configures GDAL, once for the process, to reach nothing beyond this
// machine: every HTTP request it would make (a CRS named by a URL) fails at
// once, its network file systems (/vsicurl/ and the cloud stores) open
// nothing, and PROJ fetches no grids. RegisterGdal calls it.
void KeepGdalLocal();

// Refuses, before GDAL opens anything, what is no local plan file: a URL or
// a path of GDAL's virtual file systems; anything but a regular file this
// process may read (a FIFO, a device, a folder); a zipped file (KMZ, a
// zipped shapefile, anything that begins as a ZIP archive does) whose
// members would inflate past options.inflatedLimit. The inflated size is
// counted by inflating, as the headers may lie; cancelled is asked between
// steps of that.
// @return false with error filled (CannotOpen, TooLarge or Cancelled)
bool CheckPlanFile(const std::string& path, const PlanReadOptions& options, const PlanCancelCheck& cancelled,
                   PlanReadError& error);

// The vertices of a geometry, counted against PlanReadOptions::vertexLimit:
// every point of every part and ring; a point is one.
std::uint64_t VertexCount(const OGRGeometry* geometry);

// Why a file that names no CRS gave none though a CRS file stands beside it
// (a shapefile's or a CSV's .prj): the .prj is a folder or unreadable ("x.prj:
// a folder, not a file"), or holds nothing GDAL reads as a CRS ("x.prj
// holds no coordinate reference system GDAL reads"). Empty when there is no
// .prj beside path.
std::string CrsFileProblem(const std::string& path);

// While one lives, the SQL that GDAL runs on the dataset, when it is an
// SQLite database (a GeoPackage), asks cancelled every few thousand steps
// and stops when it says so: a query GDAL runs for a view that never ends
// returns no row to check between. On other datasets it does nothing.
class SqliteInterrupt
{
public:
    SqliteInterrupt(GDALDataset& dataset, const PlanCancelCheck& cancelled);
    ~SqliteInterrupt();
    SqliteInterrupt(const SqliteInterrupt&) = delete;
    SqliteInterrupt& operator=(const SqliteInterrupt&) = delete;

private:
    sqlite3* m_database = nullptr;
    const PlanCancelCheck& m_cancelled;
};
