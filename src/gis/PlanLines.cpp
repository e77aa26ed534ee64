#include "gis/PlanLines.h"

#include "core/common/InputLimits.h"
#include "core/common/NumberText.h"
#include "core/common/QuotedText.h"
#include "gis/GdalMessages.h"
#include "gis/PlanFileChecks.h"
#include "gis/PlanSource.h"

#include <cpl_json.h>

#include <algorithm>
#include <cmath>

PlanGeometry PlanGeometryOf(const OGRGeometry* geometry)
{
    if (!geometry || geometry->IsEmpty())
        return PlanGeometry::Other;
    switch (wkbFlatten(geometry->getGeometryType())) {
    case wkbLineString:
    case wkbMultiLineString:
        return PlanGeometry::Line;
    case wkbPoint:
    case wkbMultiPoint:
        return PlanGeometry::Point;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
    case wkbPolyhedralSurface:
    case wkbTIN:
    case wkbTriangle:
        return PlanGeometry::Polygon;
    default:
        return PlanGeometry::Other;
    }
}

namespace {

// Stops at a cancel too: the caller asks the check again.
bool HoldsLines(OGRLayer& layer, const PlanCancelCheck& cancelled)
{
    layer.ResetReading();
    for (OGRFeatureUniquePtr feature(layer.GetNextFeature()); feature; feature.reset(layer.GetNextFeature())) {
        if (PlanGeometryOf(feature->GetGeometryRef()) == PlanGeometry::Line)
            return true;
        if (cancelled && cancelled())
            return false;
    }
    return false;
}

// The layers' names as the file gives them, quoted: any text can be one.
std::string LayerNames(GDALDataset& dataset)
{
    std::string names;
    for (OGRLayer* layer : dataset.GetLayers())
        names += (names.empty() ? "" : ", ") + QuotedText(layer->GetName());
    return names.empty() ? "none" : names;
}

// What a GeoJSON file's legacy "crs" member names, quoted; empty when it
// names nothing GDAL's JSON reader finds.
std::string GeoJsonCrsName(const std::string& path)
{
    CPLJSONDocument document;
    VSIStatBufL info{};
    // GDAL has just read the file whole; only a large one is not read again.
    if (VSIStatL(path.c_str(), &info) != 0 || info.st_size > (64 << 20) || !document.Load(path))
        return {};
    const CPLJSONObject properties = document.GetRoot().GetObj("crs").GetObj("properties");
    for (const char* key : {"name", "href", "code"})
        if (const CPLJSONObject value = properties.GetObj(key); value.IsValid())
            return QuotedText(value.ToString());
    return {};
}

// Which data axis runs east and which north, and which way: a bearing in the
// projected CRS from the coordinates as stored, whatever its axes (a
// westing-southing grid, a northing-first one).
struct GridAxes
{
    bool known = false;
    int east = 0, north = 1;
    double eastSign = 1, northSign = 1;
};

GridAxes GridAxesOf(const OGRSpatialReference& crs)
{
    GridAxes axes;
    if (!crs.IsProjected())
        return axes;
    const std::vector<int>& mapping = crs.GetDataAxisToSRSAxisMapping();
    bool east = false, north = false;
    for (int i = 0; i < 2 && i < static_cast<int>(mapping.size()); ++i) {
        const double sign = mapping[static_cast<std::size_t>(i)] < 0 ? -1 : 1;
        OGRAxisOrientation orientation = OAO_Other;
        if (!crs.GetAxis("PROJCS", std::abs(mapping[static_cast<std::size_t>(i)]) - 1, &orientation))
            return axes;
        if (orientation == OAO_East || orientation == OAO_West) {
            east = true;
            axes.east = i;
            axes.eastSign = orientation == OAO_East ? sign : -sign;
        } else if (orientation == OAO_North || orientation == OAO_South) {
            north = true;
            axes.north = i;
            axes.northSign = orientation == OAO_North ? sign : -sign;
        }
    }
    axes.known = east && north;
    return axes;
}

struct Reading
{
    OGRCoordinateTransformation* toWgs84 = nullptr;
    GridAxes grid;
    // A geographic CRS's coordinates, in degrees, keep within the limits
    // of every reader of places (core/common/InputLimits.h); PROJ would
    // wrap a longitude of 500 to 140.
    bool geographic = false;
    double degreesPerUnit = 1;
};

std::string FeatureText(long long fid)
{
    return "feature " + std::to_string(fid);
}

// The segments of one part of a line, in its own direction.
bool ReadPart(const OGRLineString& part, const Reading& reading, PlanFeature& feature, int& segmentNumber,
              PlanReadError& error)
{
    const int count = part.getNumPoints();
    std::vector<double> x(static_cast<std::size_t>(count)), y(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        x[static_cast<std::size_t>(i)] = part.getX(i);
        y[static_cast<std::size_t>(i)] = part.getY(i);
    }
    const auto fail = [&](const std::string& message) {
        error = {PlanReadFailure::BadFeature, FeatureText(feature.fid) + ": " + message};
        return false;
    };
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(x[static_cast<std::size_t>(i)]) || !std::isfinite(y[static_cast<std::size_t>(i)]))
            return fail(FormatC("vertex %d has a coordinate that is not a number", i + 1));
    for (int i = 0; i < count && reading.geographic; ++i) {
        const double lon = x[static_cast<std::size_t>(i)] * reading.degreesPerUnit;
        const double lat = y[static_cast<std::size_t>(i)] * reading.degreesPerUnit;
        if (!WithinLimit(lon, kLongitudeLimit))
            return fail(FormatC("vertex %d's longitude %.10g must lie between %g and %g degrees", i + 1, lon,
                                -kLongitudeLimit, kLongitudeLimit));
        if (!WithinLimit(lat, kLatitudeLimit))
            return fail(FormatC("vertex %d's latitude %.10g must lie between %g and %g degrees", i + 1, lat,
                                -kLatitudeLimit, kLatitudeLimit));
    }
    std::vector<double> lon = x, lat = y;
    std::vector<int> success(static_cast<std::size_t>(count), 0);
    if (count > 0)
        reading.toWgs84->Transform(count, lon.data(), lat.data(), nullptr, success.data());
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (!success[k] || !std::isfinite(lon[k]) || !std::isfinite(lat[k]) || std::fabs(lat[k]) > 90)
            return fail(FormatC("vertex %d (%.10g, %.10g) is no place PROJ can take to WGS 84", i + 1, x[k], y[k]));
    }
    for (int i = 0; i + 1 < count; ++i, ++segmentNumber) {
        const std::size_t a = static_cast<std::size_t>(i), b = a + 1;
        if (x[a] == x[b] && y[a] == y[b]) {
            ++feature.zeroLengthSegments;
            continue;
        }
        PlanSegment segment;
        segment.startLongitude = lon[a];
        segment.startLatitude = lat[a];
        segment.endLongitude = lon[b];
        segment.endLatitude = lat[b];
        // A segment of one piece is its own midpoint; only a long one's
        // middle is found apart.
        MidpointResult result = SurveyPieces(lon[a], lat[a], lon[b], lat[b], segment.pieces);
        if (result == MidpointResult::Found && segment.pieces.size() == 1)
            segment.middle = segment.pieces.front();
        else if (result == MidpointResult::Found)
            result = GeodesicMidpoint(lon[a], lat[a], lon[b], lat[b], segment.middle);
        switch (result) {
        case MidpointResult::Found:
            break;
        case MidpointResult::SamePoint:
            ++feature.zeroLengthSegments;
            continue;
        case MidpointResult::Antipodal:
            return fail(FormatC("segment %d's ends are antipodes, or within %g degree of them, where no one "
                                "geodesic or heading joins them",
                                segmentNumber, kAntipodalGuardDegrees));
        case MidpointResult::AtPole:
            return fail(FormatC("segment %d passes within a metre of a geographic pole, where no heading is "
                                "defined",
                                segmentNumber));
        }
        if (reading.grid.known) {
            const double dx = x[b] - x[a], dy = y[b] - y[a];
            const double east = reading.grid.eastSign * (reading.grid.east == 0 ? dx : dy);
            const double north = reading.grid.northSign * (reading.grid.north == 0 ? dx : dy);
            double bearing = std::atan2(east, north) * 180.0 / M_PI;
            if (bearing < 0)
                bearing += 360.0;
            segment.hasGridBearing = true;
            segment.gridBearing = bearing >= 360.0 ? 0.0 : bearing;
        }
        feature.segments.push_back(std::move(segment));
    }
    return true;
}

bool ReadFeature(const OGRFeature& source, const Reading& reading, PlanFeature& feature, PlanReadError& error)
{
    feature.fid = source.GetFID();
    for (const char* field : {"name", "id"}) {
        const int index = source.GetFieldIndex(field);
        if (index >= 0 && source.IsFieldSetAndNotNull(index)) {
            feature.name = source.GetFieldAsString(index);
            break;
        }
    }
    const OGRGeometry* geometry = source.GetGeometryRef();
    feature.geometry = PlanGeometryOf(geometry);
    if (feature.geometry != PlanGeometry::Line)
        return true;
    int segmentNumber = 1;
    if (wkbFlatten(geometry->getGeometryType()) == wkbLineString)
        return ReadPart(*geometry->toLineString(), reading, feature, segmentNumber, error);
    for (const OGRLineString* part : *geometry->toMultiLineString())
        if (!ReadPart(*part, reading, feature, segmentNumber, error))
            return false;
    return true;
}

// GDAL's reason for not opening path, without the path it often repeats.
std::string OpenFailure(const std::string& path, const std::string& message)
{
    if (message.empty())
        return "GDAL cannot open it as a GIS file";
    for (const std::string& prefix : {path + ": ", "`" + path + "' ", "'" + path + "' "})
        if (message.compare(0, prefix.size(), prefix) == 0)
            return message.substr(prefix.size());
    return message;
}

} // namespace

bool ReadPlanLines(const std::string& path, const PlanReadOptions& options, PlanLines& plan, PlanReadError& error,
                   std::vector<std::string>* warnings, const PlanReadProgress& progress,
                   const PlanCancelCheck& cancelled)
{
    RegisterGdal();
    GdalMessages messages;
    const auto stop = [&] { return cancelled && cancelled(); };
    // Whatever failed after a cancel failed of it (a query SQLite broke off).
    const auto fail = [&](PlanReadFailure failure, const std::string& message) {
        error = stop() ? PlanReadError{PlanReadFailure::Cancelled, "interrupted"} : PlanReadError{failure, message};
        if (warnings)
            *warnings = messages.Take();
        return false;
    };
    if (!CheckPlanFile(path, options, cancelled, error))
        return false;
    auto source = std::make_shared<PlanSource>();
    source->dataset.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR));
    if (!source->dataset)
        return fail(PlanReadFailure::CannotOpen, OpenFailure(path, messages.LastError()));
    // GDAL's CSV reader gives a WKT column both as the geometry and as a
    // field; the field would go back as a second copy of every line.
    if (source->dataset->GetDriver() && EQUAL(source->dataset->GetDriver()->GetDescription(), "CSV")) {
        const char* const csv[] = {"CSV", nullptr};
        const char* const keep[] = {"KEEP_GEOM_COLUMNS=NO", nullptr};
        source->dataset.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                                csv, keep));
        if (!source->dataset)
            return fail(PlanReadFailure::CannotOpen, OpenFailure(path, messages.LastError()));
    }
    GDALDataset& dataset = *source->dataset;
    const SqliteInterrupt interrupt(dataset, cancelled);

    OGRLayer* layer = nullptr;
    if (!options.layer.empty()) {
        layer = dataset.GetLayerByName(options.layer.c_str());
        if (!layer)
            return fail(PlanReadFailure::NoLayer,
                        "no layer " + QuotedText(options.layer) + "; its layers: " + LayerNames(dataset));
        if (!HoldsLines(*layer, cancelled))
            return fail(PlanReadFailure::NoLines, "no lines in layer " + QuotedText(options.layer) +
                                                      " (LineString or MultiLineString features)");
    } else {
        for (OGRLayer* candidate : dataset.GetLayers())
            if (HoldsLines(*candidate, cancelled)) {
                layer = candidate;
                break;
            }
        if (!layer) {
            if (!messages.LastError().empty())
                return fail(PlanReadFailure::CannotOpen, OpenFailure(path, messages.LastError()));
            return fail(PlanReadFailure::NoLines,
                        "no lines in any layer (LineString or MultiLineString features); its layers: " +
                            LayerNames(dataset));
        }
    }

    // A driver that cannot read the CRS a file names says so only as an
    // error, and may go on in another (GeoJSON in WGS 84), where every
    // vertex would be blamed for it.
    if (!messages.LastError().empty()) {
        const std::string& reason = messages.LastError();
        if (reason.compare(0, 4, "PROJ") != 0)
            return fail(PlanReadFailure::CannotOpen, OpenFailure(path, reason));
        const bool geoJson = dataset.GetDriver() && EQUAL(dataset.GetDriver()->GetDescription(), "GeoJSON");
        const std::string named = geoJson ? GeoJsonCrsName(path) : std::string();
        return fail(PlanReadFailure::BadCrs, (named.empty() ? std::string("the coordinate reference system it names")
                                                            : "its CRS " + named) +
                                                 " is none PROJ knows (" + reason + ")");
    }
    const OGRSpatialReference* own = layer->GetSpatialRef();
    if (!options.crs.empty()) {
        const char* const limits[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
        OGRSpatialReference given;
        if (given.SetFromUserInput(options.crs.c_str(), limits) != OGRERR_NONE)
            return fail(PlanReadFailure::BadCrs,
                        QuotedText(options.crs) + " is no coordinate reference system PROJ knows" +
                            (messages.LastError().empty() ? "" : ": " + messages.LastError()));
        const char* const sameness[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                                        "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
        if (own && !own->IsSame(&given, sameness))
            return fail(PlanReadFailure::CrsDiffers, std::string("its layer is in ") + own->GetName() + ", not in " +
                                                         (given.GetName() ? given.GetName() : QuotedText(options.crs)));
        source->crs = given;
    } else if (!own) {
        const std::string problem = CrsFileProblem(path);
        return fail(PlanReadFailure::NoCrs,
                    "no coordinate reference system" + (problem.empty() ? "" : ": " + problem));
    } else {
        source->crs = *own;
    }
    source->crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> toWgs84(
        OGRCreateCoordinateTransformation(&source->crs, &wgs84));
    const std::string crsName = source->crs.GetName() ? source->crs.GetName() : "its CRS";
    if (!toWgs84)
        return fail(PlanReadFailure::BadCrs, "PROJ cannot take " + crsName + " to WGS 84" +
                                                 (messages.LastError().empty() ? "" : ": " + messages.LastError()));

    PlanLines read;
    read.path = path;
    read.layer = layer->GetName();
    read.crsName = crsName;
    read.projected = source->crs.IsProjected();
    Reading reading;
    reading.toWgs84 = toWgs84.get();
    reading.grid = GridAxesOf(source->crs);
    reading.geographic = source->crs.IsGeographic();
    reading.degreesPerUnit = source->crs.GetAngularUnits() * 180 / M_PI;
    layer->ResetReading();
    long linesRead = 0;
    std::uint64_t vertices = 0;
    for (OGRFeatureUniquePtr feature(layer->GetNextFeature()); feature; feature.reset(layer->GetNextFeature())) {
        if (stop())
            return fail(PlanReadFailure::Cancelled, "interrupted");
        vertices += std::max<std::uint64_t>(1, VertexCount(feature->GetGeometryRef()));
        if (vertices > options.vertexLimit)
            return fail(PlanReadFailure::TooLarge,
                        "it holds more than " +
                            (options.vertexLimit % 1000000 == 0
                                 ? std::to_string(options.vertexLimit / 1000000) + " million"
                                 : std::to_string(options.vertexLimit)) +
                            " vertices, the most Tylo reads of one plan file");
        PlanFeature planFeature;
        if (!ReadFeature(*feature, reading, planFeature, error)) {
            if (warnings)
                *warnings = messages.Take();
            return false;
        }
        switch (planFeature.geometry) {
        case PlanGeometry::Line:
            break;
        case PlanGeometry::Point:
            ++read.skipped.points;
            break;
        case PlanGeometry::Polygon:
            ++read.skipped.polygons;
            break;
        case PlanGeometry::Other:
            ++read.skipped.other;
            break;
        }
        read.skipped.zeroLengthSegments += planFeature.zeroLengthSegments;
        linesRead += planFeature.geometry == PlanGeometry::Line;
        read.features.push_back(std::move(planFeature));
        source->features.push_back(std::move(feature));
        if (progress)
            progress(linesRead);
    }
    // A driver may stop at a damaged record and say so only as an error
    // (a truncated shapefile, a broken GeoPackage page).
    if (stop() || !messages.LastError().empty())
        return fail(PlanReadFailure::CannotOpen, OpenFailure(path, messages.LastError()));
    source->layer = layer;
    read.source = std::move(source);
    plan = std::move(read);
    if (warnings)
        *warnings = messages.Take();
    return true;
}

std::size_t PieceCount(const PlanFeature& feature)
{
    std::size_t count = 0;
    for (const PlanSegment& segment : feature.segments)
        count += segment.pieces.size();
    return count;
}

std::string SkippedText(const PlanSkipped& skipped)
{
    std::string text;
    const auto add = [&](long count, const char* one, const char* many) {
        if (count > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
    };
    add(skipped.points, "point", "points");
    add(skipped.polygons, "polygon", "polygons");
    add(skipped.other, "feature without a line", "features without a line");
    add(skipped.zeroLengthSegments, "zero-length segment", "zero-length segments");
    return text;
}

std::string FeatureName(const PlanFeature& feature)
{
    return feature.name.empty() ? "fid " + std::to_string(feature.fid)
                                : "\"" + feature.name + "\" (fid " + std::to_string(feature.fid) + ")";
}

const PlanSegment* LongestSegment(const PlanFeature& feature)
{
    const PlanSegment* longest = nullptr;
    for (const PlanSegment& segment : feature.segments)
        if (!longest || segment.middle.length > longest->middle.length)
            longest = &segment;
    return longest;
}

std::size_t LineCount(const PlanLines& plan)
{
    return static_cast<std::size_t>(std::count_if(plan.features.begin(), plan.features.end(), [](const PlanFeature& f) {
        return f.geometry == PlanGeometry::Line && !f.segments.empty();
    }));
}

std::vector<LineMidpoint> PlanPieces(const PlanLines& plan)
{
    std::vector<LineMidpoint> pieces;
    for (const PlanFeature& feature : plan.features)
        for (const PlanSegment& segment : feature.segments)
            pieces.insert(pieces.end(), segment.pieces.begin(), segment.pieces.end());
    return pieces;
}

bool CentreOf(const PlanLines& plan, PlanPoint& centre)
{
    std::vector<PlanPoint> ends;
    for (const PlanFeature& feature : plan.features)
        for (const PlanSegment& segment : feature.segments) {
            ends.push_back({segment.startLongitude, segment.startLatitude});
            ends.push_back({segment.endLongitude, segment.endLatitude});
        }
    return PlanCentre(ends, centre);
}
