#pragma once
// A survey plan written back as a GIS file of the kind the crew gave: every
// feature of the layer read (PlanLines.h) with all its attributes and its
// geometry as it came, in the plan's CRS where the format holds one, plus
// the fields Tylo adds. Written whole or not at all: GDAL writes the file in
// memory, GDAL reads it back from there, and only then does every file it
// made (a shapefile's members) go to the disk through ReplaceFiles
// (core/platform/Platform.h).

#include "gis/PlanLines.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class PlanFileFormat
{
    GeoPackage, // .gpkg
    Shapefile,  // .shp, with .shx, .dbf, .prj and .cpg
    GeoJson,    // .geojson; a CRS other than WGS 84 in the legacy "crs" member
    Kml,        // .kml, in WGS 84 as KML always is
    Csv,        // .csv with the geometry as WKT in its first column, and a .prj
};

// The extensions PlanFileFormatOf knows, for messages.
extern const char kPlanFileExtensions[]; // ".gpkg, .shp, .geojson, .kml or .csv"

// The format the path's extension names, in any letter case.
// @return false for any other extension
bool PlanFileFormatOf(const std::string& path, PlanFileFormat& format);

// The file WritePlanLines writes for path, as it is named on the disk: path
// itself, but a shapefile's ".shp" in small letters unless the extension
// asked for is all capitals (then every member's is: "Y.SHP", "Y.DBF").
std::string PlanFileWrittenAs(const std::string& path);

// The fields Tylo adds, in this order; ten characters at most, so that a
// shapefile keeps them.
constexpr const char* kPlanFieldNames[] = {"heading", "grid_hdg", "sig_fwd",  "sig_rev", "usable", "decl",
                                           "incl",    "total_nt", "mnt_tilt", "mnt_rot", "warning"};

// What Tylo adds to one feature; an absent value is written as null.
struct PlanFeatureValues
{
    std::optional<double> heading;     // heading: true, degrees 0..360
    std::optional<double> gridHeading; // grid_hdg: degrees 0..360 from grid north
    std::optional<double> signalForward, signalReverse; // sig_fwd, sig_rev
    std::optional<bool> usable;                           // usable: 1 or 0
    std::optional<double> declination, inclination;       // decl, incl: degrees
    std::optional<double> totalField;                     // total_nt: nT
    std::string warning;                                  // warning: empty when none
};

struct PlanFileValues
{
    double tilt = 0, rotation = 0;           // mnt_tilt, mnt_rot on every feature, degrees
    std::vector<PlanFeatureValues> features; // one for each of the plan's features, in order
    // The plan in one sentence: a GeoPackage's layer description and a
    // GeoJSON file's "description".
    std::string description;
    // A GeoPackage layer's metadata items, name and value.
    std::vector<std::pair<std::string, std::string>> metadata;
};

// The plan's fields that one of Tylo's replaces: the same name in any letter
// case. Their values are not written.
std::vector<std::string> ReplacedFields(const PlanLines& plan);

// Why the plan cannot be written in the format (a shapefile holds one kind of
// geometry); empty when it can.
std::string PlanFileRefusal(const PlanLines& plan, PlanFileFormat format);

// Whether writing path would replace a file the plan was read from (the
// same file by any name, or a member of the shapefile written).
bool WouldReplaceInput(const PlanLines& plan, const std::string& path);

// Writes the plan with values to path, in the format of its extension, whole
// or not at all. GDAL's warnings (a value a format cannot hold) land in
// warnings, one line each, and so do the writer's own: texts KML cannot
// carry as they are, written with U+FFFD in place of what would break the
// file; features that hold no line and that the format would turn into
// lines (a curve in GeoJSON, a collection of lines in a shapefile), left
// out and counted.
// @param cancelled asked between features and before the first file is
//        put in place; when it says stop, the write fails ("out.gpkg:
//        interrupted") with nothing written
// @return false with why, which begins with the file that failed ("out.dbf:
//         Permission denied"); nothing is then left behind and every file
//         that stood there stays as it was
bool WritePlanLines(const PlanLines& plan, const PlanFileValues& values, const std::string& path,
                    std::vector<std::string>& warnings, std::string* why, const PlanCancelCheck& cancelled = {});
