#include "gis/PlanLines.h"

#include "core/common/NumberText.h"
#include "gis/GdalMessages.h"
#include "gis/PlanSource.h"

#include <algorithm>
#include <cmath>

namespace {

PlanGeometry KindOf(const OGRGeometry* geometry)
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

bool HoldsLines(OGRLayer& layer)
{
    layer.ResetReading();
    for (OGRFeatureUniquePtr feature(layer.GetNextFeature()); feature; feature.reset(layer.GetNextFeature()))
        if (KindOf(feature->GetGeometryRef()) == PlanGeometry::Line)
            return true;
    return false;
}

std::string LayerNames(GDALDataset& dataset)
{
    std::string names;
    for (OGRLayer* layer : dataset.GetLayers())
        names += (names.empty() ? "" : ", ") + std::string(layer->GetName());
    return names.empty() ? "none" : names;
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
    feature.geometry = KindOf(geometry);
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
                   std::vector<std::string>* warnings, const PlanReadProgress& progress)
{
    RegisterGdal();
    GdalMessages messages;
    const auto fail = [&](PlanReadFailure failure, const std::string& message) {
        error = {failure, message};
        if (warnings)
            *warnings = messages.Take();
        return false;
    };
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

    OGRLayer* layer = nullptr;
    if (!options.layer.empty()) {
        layer = dataset.GetLayerByName(options.layer.c_str());
        if (!layer)
            return fail(PlanReadFailure::NoLayer,
                        "no layer \"" + options.layer + "\"; its layers: " + LayerNames(dataset));
        if (!HoldsLines(*layer))
            return fail(PlanReadFailure::NoLines, "no lines in layer \"" + options.layer +
                                                      "\" (LineString or MultiLineString features)");
    } else {
        for (OGRLayer* candidate : dataset.GetLayers())
            if (HoldsLines(*candidate)) {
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

    const OGRSpatialReference* own = layer->GetSpatialRef();
    if (!options.crs.empty()) {
        const char* const limits[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
        OGRSpatialReference given;
        if (given.SetFromUserInput(options.crs.c_str(), limits) != OGRERR_NONE)
            return fail(PlanReadFailure::BadCrs,
                        "\"" + options.crs + "\" is no coordinate reference system PROJ knows" +
                            (messages.LastError().empty() ? "" : ": " + messages.LastError()));
        const char* const sameness[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                                        "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
        if (own && !own->IsSame(&given, sameness))
            return fail(PlanReadFailure::CrsDiffers, std::string("its layer is in ") + own->GetName() +
                                                         ", not in " + (given.GetName() ? given.GetName() : options.crs));
        source->crs = given;
    } else if (!own) {
        return fail(PlanReadFailure::NoCrs, "no coordinate reference system");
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
    layer->ResetReading();
    long linesRead = 0;
    for (OGRFeatureUniquePtr feature(layer->GetNextFeature()); feature; feature.reset(layer->GetNextFeature())) {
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
    if (!messages.LastError().empty())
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

std::size_t LineCount(const PlanLines& plan)
{
    return static_cast<std::size_t>(std::count_if(plan.features.begin(), plan.features.end(), [](const PlanFeature& f) {
        return f.geometry == PlanGeometry::Line && !f.segments.empty();
    }));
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
