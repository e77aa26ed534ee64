#pragma once
// A survey plan from a GIS file: the lines of one layer of anything GDAL
// reads (GeoPackage, shapefile, GeoJSON, KML and KMZ, GPX routes and tracks,
// CSV with a WKT column), in the layer's own coordinate reference system,
// taken to WGS 84 through PROJ. Every segment between two vertices is a
// survey line with its geodesic midpoint and heading, a long one cut into
// pieces (core/survey/Geodesy.h). The one reader of plan files, for tylo-plan
// and the window alike; PlanWriter.h writes a plan back.

#include "core/survey/Geodesy.h"
#include "core/survey/PlanCentre.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The most of a plan file Tylo reads: what its zipped contents (a KMZ)
// inflate to, and the vertices of all its features (an empty feature counts
// one). Past them a file is refused rather than read into memory that
// grows with it.
constexpr std::uint64_t kPlanInflatedLimit = 2000000000; // bytes: 2 GB
constexpr std::uint64_t kPlanVertexLimit = 20000000;     // 20 million

struct PlanReadOptions
{
    // The layer to read; empty: the first whose features hold a line.
    std::string layer;
    // The CRS of a layer that names none (a shapefile without its .prj, a
    // CSV of WKT): anything PROJ reads (EPSG:32635, WKT, a PROJ string).
    // A layer that names another is refused. Empty: the layer's own.
    std::string crs;
    // The limits; smaller ones only where a small machine or a test wants
    // them.
    std::uint64_t inflatedLimit = kPlanInflatedLimit;
    std::uint64_t vertexLimit = kPlanVertexLimit;
};

// One segment between two vertices of a line, in WGS 84 degrees.
struct PlanSegment
{
    double startLongitude = 0, startLatitude = 0, endLongitude = 0, endLatitude = 0;
    LineMidpoint middle;              // of the whole segment: midpoint, true heading there, length
    std::vector<LineMidpoint> pieces; // the survey lines it makes (SurveyPieces), start to end
    bool hasGridBearing = false;      // the layer's CRS is projected
    double gridBearing = 0;           // start to end in that CRS, degrees clockwise from grid north, 0..360
};

enum class PlanGeometry
{
    Line,    // LineString or MultiLineString, with Z or M or neither
    Point,   // Point or MultiPoint
    Polygon, // polygons and surfaces
    Other,   // no geometry, an empty one, a collection or a curve
};

struct PlanFeature
{
    long long fid = -1;
    std::string name; // its attribute "name", else "id", as text; empty when it has neither
    PlanGeometry geometry = PlanGeometry::Other;
    // A line's segments in its own direction, part after part; none
    // when every one of them has no length.
    std::vector<PlanSegment> segments;
    long zeroLengthSegments = 0;
};

// What a plan holds that makes no survey line.
struct PlanSkipped
{
    long points = 0, polygons = 0, other = 0; // features, by PlanGeometry
    long zeroLengthSegments = 0;              // segments whose ends coincide
};

// What was skipped, in words: "2 points, 1 zero-length segment"; empty
// when nothing was.
std::string SkippedText(const PlanSkipped& skipped);

// What the reader keeps of the file for PlanWriter (GDAL's objects).
struct PlanSource;

struct PlanLines
{
    std::string path;       // as given
    std::string layer;      // the layer read
    std::string crsName;    // its CRS's name ("WGS 84 / UTM zone 35N")
    bool projected = false; // the CRS is projected: segments have grid bearings
    std::vector<PlanFeature> features; // every feature of the layer, in its order
    PlanSkipped skipped;
    std::shared_ptr<const PlanSource> source;
};

enum class PlanReadFailure
{
    None,
    CannotOpen, // no file GDAL can open as vectors, or a damaged one: GDAL's reason
    NoLayer,    // no layer of the name asked for
    NoLines,    // no line in any layer, or in the layer asked for
    NoCrs,      // the layer names no CRS and none was given
    CrsDiffers, // the layer names another CRS than the one given
    BadCrs,     // the CRS given is none PROJ reads, or PROJ cannot take it to WGS 84
    BadFeature, // a coordinate that is not a number or lies nowhere on Earth, a
                // segment with no heading: names the feature's fid
    TooLarge,   // past kPlanInflatedLimit or kPlanVertexLimit: names the limit
    Cancelled,  // the cancel check said stop
};

struct PlanReadError
{
    PlanReadFailure failure = PlanReadFailure::None;
    std::string message; // reads well after the file's name and a colon
};

// Told after every feature read how many lines have been read so far: a
// long read can show it, and stop by throwing, which leaves nothing of the
// file open.
using PlanReadProgress = std::function<void(long lines)>;

// Asked, from the thread that reads or writes, whether to stop: between
// features, between steps of a zipped file's inflation, and every few
// thousand steps of the SQL GDAL runs on a GeoPackage. Once it answers true
// it must keep answering true. A window reading on a worker thread answers
// from an atomic flag its Cancel button sets; tylo-plan from Ctrl-C.
using PlanCancelCheck = std::function<bool()>;

// Reads the plan's lines from path: a local file, refused before GDAL opens
// it when it is anything else or larger than the limits
// (gis/PlanFileChecks.h). GDAL's messages are not shown: a failure's message
// holds GDAL's reason, and warnings (a driver reading past something odd)
// land in warnings, one line each.
// @param[out] plan filled when it succeeds
// @param cancelled when it says stop, the read fails with Cancelled at the
//        next check, leaving nothing of the file open; GDAL waiting inside
//        the system (a FIFO a virtual layer names) is beyond its reach
// @return false with error filled when the file gives no plan
bool ReadPlanLines(const std::string& path, const PlanReadOptions& options, PlanLines& plan, PlanReadError& error,
                   std::vector<std::string>* warnings = nullptr, const PlanReadProgress& progress = {},
                   const PlanCancelCheck& cancelled = {});

// The survey lines of a feature, one per piece of every segment.
std::size_t PieceCount(const PlanFeature& feature);

// How a feature is named to a crew: "\"T1\" (fid 3)" by its name, else
// "fid 3".
std::string FeatureName(const PlanFeature& feature);

// Features that are lines with at least one segment.
std::size_t LineCount(const PlanLines& plan);

// The segment a feature's heading is given for: its longest; nullptr for a
// feature without segments.
const PlanSegment* LongestSegment(const PlanFeature& feature);

// Every survey line of the plan: the pieces of every segment, feature after
// feature, in the order of PlanSurvey's lines (gis/PlanSurvey.h).
std::vector<LineMidpoint> PlanPieces(const PlanLines& plan);

// The plan's centre (PlanCentre, core/survey/PlanCentre.h) over the ends of
// its segments.
// @return false when the plan has no segment
bool CentreOf(const PlanLines& plan, PlanPoint& centre);
