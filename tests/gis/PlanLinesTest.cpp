// Survey plans read from the files a crew's GIS writes, made here by GDAL.
// Where the lines lie is worked out on another road than PROJ's:
// GeographicLib's UTM (Krüger's series), and their headings by Vincenty's
// formulas (reference/ReferenceGeodesic.h).
#include "gis/PlanLines.h"

#include "core/common/NumberText.h"

#include "GisFixture.h"
#include "TestFiles.h"
#include "reference/ReferenceGeodesic.h"

#include <GeographicLib/UTMUPS.hpp>

#include <cmath>

using namespace gistest;

namespace {

// A point of the plan in UTM zone 35 N, in metres: x is the easting and y the northing, in the
// order FromUtm hands them to GeographicLib.
struct Xy
{
    double x, y;
};

// Two survey lines in UTM zone 35 N, near Tartu: a straight one, 3 km
// north and a little east, and one that runs 2 km east and turns north.
const std::vector<std::vector<Xy>> kLines = {
    {{640000, 6475000}, {640100, 6478000}},
    {{641000, 6475000}, {643000, 6475000}, {643000, 6477000}},
};

// A geographic position in degrees, longitude first as in WKT.
struct LonLat
{
    double lon, lat;
};

// Every point is taken as zone 35, northern hemisphere, so this holds only for coordinates such as
// kLines'. GeographicLib fills latitude before longitude, so the pair is swapped on return.
LonLat FromUtm(const Xy& p)
{
    double lat = 0, lon = 0;
    GeographicLib::UTMUPS::Reverse(35, true, p.x, p.y, lat, lon);
    return {lon, lat};
}

// With lonLat the vertices go out as converted degrees to 12 decimals, far finer than the 1e-8
// degree checks below; otherwise as the UTM metres to the millimetre.
std::string LineWkt(const std::vector<Xy>& line, bool lonLat)
{
    std::string wkt = "LINESTRING (";
    for (std::size_t i = 0; i < line.size(); ++i) {
        const LonLat p = FromUtm(line[i]);
        // The separator comes only before the second and later vertices, so kLines[0] in UTM gives
        // "LINESTRING (640000.000 6475000.000, 640100.000 6478000.000)".
        wkt += (i ? ", " : "") + (lonLat ? FormatC("%.12f %.12f", p.lon, p.lat)
                                         : FormatC("%.3f %.3f", line[i].x, line[i].y));
    }
    return wkt + ")";
}

// Each kLines entry becomes one feature whose "name" is L1, L2 and so on, counted from 1. An empty
// crs writes the layer with no CRS; the cases below that do so must give one with --crs or fail
// with NoCrs.
Layer LinesLayer(const std::string& name, const std::string& crs, bool lonLat, OGRwkbGeometryType type = wkbLineString)
{
    // The braces give name, CRS, geometry type, the one field "name", then empty features and
    // options.
    Layer layer{name, crs, type, {"name"}, {}, {}};
    for (std::size_t i = 0; i < kLines.size(); ++i)
        layer.features.push_back({LineWkt(kLines[i], lonLat), {{"name", "L" + std::to_string(i + 1)}}});
    return layer;
}

// Every segment of the plan where GeographicLib's UTM puts it, headed as
// Vincenty heads it.
void ExpectTheLines(const PlanLines& plan, const std::string& name)
{
    // Stopping here on a count mismatch keeps the loop below from indexing past plan.features.
    ASSERT_EQ(plan.features.size(), kLines.size()) << name;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        const PlanFeature& feature = plan.features[i];
        EXPECT_EQ(feature.name, "L" + std::to_string(i + 1)) << name;
        EXPECT_EQ(feature.geometry, PlanGeometry::Line) << name;
        // A line of n vertices makes n - 1 segments: kLines[1], with three vertices, gives two.
        ASSERT_EQ(feature.segments.size(), kLines[i].size() - 1) << name;
        for (std::size_t s = 0; s < feature.segments.size(); ++s) {
            const PlanSegment& segment = feature.segments[s];
            const LonLat a = FromUtm(kLines[i][s]), b = FromUtm(kLines[i][s + 1]);
            // 1e-8 degrees is about a millimetre on the ground.
            EXPECT_NEAR(segment.startLongitude, a.lon, 1e-8) << name;
            EXPECT_NEAR(segment.startLatitude, a.lat, 1e-8) << name;
            EXPECT_NEAR(segment.endLongitude, b.lon, 1e-8) << name;
            EXPECT_NEAR(segment.endLatitude, b.lat, 1e-8) << name;
            long double length = 0, azimuth = 0;
            // A geodesic's heading changes along it, so the reference is taken where the plan
            // measures it: Vincenty's inverse gives the length and start azimuth, and the direct
            // problem walks half that length to the midpoint's azimuth.
            ASSERT_TRUE(reference::VincentyInverse(a.lon, a.lat, b.lon, b.lat, length, azimuth));
            const reference::GeodesicPoint middle = reference::VincentyDirect(a.lon, a.lat, azimuth, length / 2);
            EXPECT_NEAR(segment.middle.heading, static_cast<double>(middle.azimuth), 1e-6) << name;
            EXPECT_NEAR(segment.middle.length, static_cast<double>(length), 1e-3) << name;
            // These straight segments come in one piece, whose heading must equal the midpoint's
            // exactly, not just nearly.
            ASSERT_EQ(segment.pieces.size(), 1u) << name;
            EXPECT_EQ(segment.pieces[0].heading, segment.middle.heading) << name;
            // Grid bearing is clockwise from grid north, so atan2 takes the easting change first:
            // for kLines[0], dx = 100 and dy = 3000 give about 1.91 degrees.
            if (plan.projected) {
                ASSERT_TRUE(segment.hasGridBearing) << name;
                const double dx = kLines[i][s + 1].x - kLines[i][s].x, dy = kLines[i][s + 1].y - kLines[i][s].y;
                double grid = std::atan2(dx, dy) * 180 / M_PI;
                // atan2 runs from -180 to 180; a segment due west gives -90, which becomes 270.
                grid += grid < 0 ? 360 : 0;
                EXPECT_NEAR(segment.gridBearing, grid, 1e-9) << name;
            } else {
                // A plan read in degrees has no grid to bear on.
                EXPECT_FALSE(segment.hasGridBearing) << name;
            }
        }
    }
}

// A failed read is only recorded, with the path and the reader's message, and the plan comes back
// as it stood. Callers' ASSERTs on its size then stop the test.
PlanLines Read(const std::string& path, const PlanReadOptions& options = {})
{
    PlanLines plan;
    PlanReadError error;
    EXPECT_TRUE(ReadPlanLines(path, options, plan, error)) << path << ": " << error.message;
    return plan;
}

} // namespace

TEST(PlanLines, EveryFormatACrewWritesGoesInAsItIs)
{
    TempFolder folder;
    // crsOption goes to options.crs, layerRead is the layer the reader should report, and
    // projected says whether the plan stays in UTM.
    struct Case
    {
        const char* name;
        const char* driver;
        const char* file;
        Layer layer;
        const char* crsOption; // --crs
        const char* layerRead;
        bool projected;
    };
    const std::vector<Case> cases = {
        {"GeoPackage in UTM 35 N", "GPKG", "plan.gpkg", LinesLayer("lines", "EPSG:32635", false), "", "lines", true},
        {"shapefile with its .prj", "ESRI Shapefile", "plan.shp", LinesLayer("plan", "EPSG:32635", false), "",
         "plan", true},
        {"shapefile without .prj", "ESRI Shapefile", "bare.shp", LinesLayer("bare", "", false), "EPSG:32635",
         "bare", true},
        {"GeoJSON with a legacy crs member", "GeoJSON", "plan.geojson", LinesLayer("lines", "EPSG:32635", false), "",
         "lines", true},
        {"KML", "KML", "plan.kml", LinesLayer("lines", "EPSG:4326", true), "", "lines", false},
        {"KMZ", "LIBKML", "plan.kmz", LinesLayer("lines", "EPSG:4326", true), "", "lines", false},
        {"GPX track", "GPX", "track.gpx", LinesLayer("tracks", "EPSG:4326", true, wkbMultiLineString), "",
         "tracks", false},
        {"CSV with a WKT column", "CSV", "plan.csv",
         [] {
             // A CSV carries no CRS of its own, so this case passes EPSG:32635 as the option.
             Layer l = LinesLayer("plan", "", false);
             // GDAL's CSV driver writes the geometry as a WKT column only when asked to by this
             // creation option.
             l.options = {"GEOMETRY=AS_WKT"};
             return l;
         }(),
         "EPSG:32635", "plan", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer layer = c.layer;
        if (std::string(c.driver) == "GPX") {
            layer.fields.clear(); // the track's name is GPX's own field
            // "LINESTRING " is the first 11 characters, so "LINESTRING (a b, c d)" becomes
            // "MULTILINESTRING ((a b, c d))".
            for (Feature& f : layer.features)
                f.wkt = "MULTI" + f.wkt.substr(0, 11) + "(" + f.wkt.substr(11) + ")";
        }
        // Every case writes a fresh file into the same folder and reads it back at once, so no
        // case reads another's output.
        WriteFixture(c.driver, folder / c.file, {layer});
        PlanReadOptions options;
        options.crs = c.crsOption;
        const PlanLines plan = Read(folder / c.file, options);
        EXPECT_EQ(plan.layer, c.layerRead);
        EXPECT_EQ(plan.projected, c.projected);
        if (c.projected) {
            // Files given the CRS and files that carry it must resolve to the same named system.
            EXPECT_EQ(plan.crsName, "WGS 84 / UTM zone 35N");
        }
        ExpectTheLines(plan, c.name);
    }
}

// GPX lists its routes before its tracks: a file of tracks only has an
// empty routes layer first, which holds no line.
TEST(PlanLines, TheFirstLayerThatHoldsALineOrTheOneNamed)
{
    TempFolder folder;
    // routes keeps only L1, a single segment; tracks drops L1 and keeps L2 with its two, so the
    // layer read can be told by its segment count.
    Layer routes = LinesLayer("routes", "EPSG:4326", true);
    routes.fields.clear();
    routes.features.resize(1);
    Layer tracks = LinesLayer("tracks", "EPSG:4326", true, wkbMultiLineString);
    tracks.fields.clear();
    tracks.features.erase(tracks.features.begin());
    for (Feature& f : tracks.features)
        f.wkt = "MULTI" + f.wkt.substr(0, 11) + "(" + f.wkt.substr(11) + ")";
    // both.gpx holds the routes layer ahead of tracks; tracks.gpx has no route.
    WriteFixture("GPX", folder / "both.gpx", {routes, tracks});
    WriteFixture("GPX", folder / "tracks.gpx", {tracks});

    // With no layer named, routes is taken because it comes first and holds a line.
    const PlanLines both = Read(folder / "both.gpx");
    EXPECT_EQ(both.layer, "routes");
    ASSERT_EQ(LineCount(both), 1u);
    EXPECT_EQ(both.features[0].segments.size(), 1u);
    PlanReadOptions named;
    named.layer = "tracks";
    // Naming the layer overrides that order and gives L2's two segments.
    EXPECT_EQ(Read(folder / "both.gpx", named).features.at(0).segments.size(), 2u);
    // The empty routes layer the GPX reader still shows here is passed over for holding no line.
    const PlanLines onlyTracks = Read(folder / "tracks.gpx");
    EXPECT_EQ(onlyTracks.layer, "tracks");
    EXPECT_EQ(onlyTracks.features.at(0).segments.size(), 2u);
}

// Every segment of every line is a survey line; what makes none is counted.
TEST(PlanLines, SegmentsOfEveryKindOfLineAndWhatIsSkipped)
{
    TempFolder folder;
    // wkbUnknown lets one GeoPackage layer hold lines, a point, a polygon and a feature with no
    // geometry side by side.
    Layer layer{"mixed", "EPSG:32635", wkbUnknown, {"name", "id"}, {}, {}};
    // The expected headings follow from the metres: "turn" goes 2 km east (grid 90) then north
    // (grid 0); the Z line rises 1000 m each way, grid 45, so true about 47.1. The elevation plays
    // no part.
    layer.features = {
        {"LINESTRING (640000 6475000, 642000 6475000, 642000 6477000)", {{"name", "turn"}}},
        {"MULTILINESTRING ((640000 6480000, 640000 6481000), (641000 6481000, 641000 6480000, 642000 6480000))",
         {{"id", "M7"}}},
        {"LINESTRING Z (640000 6470000 100, 641000 6471000 120)", {}},
        {"LINESTRING (640000 6460000, 640000 6460000, 640500 6460000, 640500 6460000)", {{"name", "repeats"}}},
        {"LINESTRING (640000 6450000, 640000 6450000)", {{"name", "no length"}}},
        {"POINT (640000 6475000)", {{"name", "base"}}},
        {"POLYGON ((640000 6475000, 641000 6475000, 641000 6476000, 640000 6475000))", {}},
        {"", {{"name", "note"}}},
    };
    WriteFixture("GPKG", folder / "mixed.gpkg", {layer});
    const PlanLines plan = Read(folder / "mixed.gpkg");
    // Every feature is kept, lines or not; only lines get segments.
    ASSERT_EQ(plan.features.size(), 8u);
    struct Expected
    {
        std::string name;
        PlanGeometry geometry;
        std::vector<double> headings; // true, at each segment's midpoint, roughly
        long zeroLength;
    };
    // East of the zone's central meridian grid north lies east of true
    // north, here by about 2.1 degrees: each true heading is its grid
    // bearing plus that.
    const std::vector<Expected> expected = {
        {"turn", PlanGeometry::Line, {92.1, 2.1}, 0},
        {"M7", PlanGeometry::Line, {2.1, 182.1, 92.1}, 0},
        {"", PlanGeometry::Line, {47.1}, 0},
        {"repeats", PlanGeometry::Line, {92.1}, 2},
        {"no length", PlanGeometry::Line, {}, 1},
        {"base", PlanGeometry::Point, {}, 0},
        {"", PlanGeometry::Polygon, {}, 0},
        {"note", PlanGeometry::Other, {}, 0},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PlanFeature& f = plan.features[i];
        SCOPED_TRACE(i);
        // The fids are expected to count from 1 in the order the features were written.
        EXPECT_EQ(f.fid, static_cast<long long>(i + 1));
        // "M7" has no name field, only an id, and is expected to take its name from that; the Z
        // line has neither and stays unnamed.
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.geometry, expected[i].geometry);
        // "repeats" has two repeated vertices, so two of its three segments have no length and one
        // 500 m east remains. "no length" has only one segment, of no length, and so keeps its
        // Line kind with no segments.
        EXPECT_EQ(f.zeroLengthSegments, expected[i].zeroLength);
        ASSERT_EQ(f.segments.size(), expected[i].headings.size());
        // remainder wraps the difference into -180 to 180, so a heading near 0 compared with one
        // near 360 differs by a little, not by about 360.
        for (std::size_t s = 0; s < f.segments.size(); ++s)
            EXPECT_NEAR(std::remainder(f.segments[s].middle.heading - expected[i].headings[s], 360), 0, 0.15);
    }
    // The no-geometry note counts as other; the zero-length count sums 2 from "repeats" and 1 from
    // "no length".
    EXPECT_EQ(plan.skipped.points, 1);
    EXPECT_EQ(plan.skipped.polygons, 1);
    EXPECT_EQ(plan.skipped.other, 1);
    EXPECT_EQ(plan.skipped.zeroLengthSegments, 3);
    // Five features are lines, but "no length" has no segments, so the count of lines is four.
    EXPECT_EQ(LineCount(plan), 4u);
}

// A line across 180 degrees runs the short way, and the plan's extent, and
// so its centre, lies across it too.
TEST(PlanLines, ALineAcross180DegreesAndThePlansCentre)
{
    TempFolder folder;
    Layer fiji{"fiji", "EPSG:4326", wkbLineString, {}, {}, {}};
    // The first line spans 0.2 degrees of longitude across 180 at 17 degrees south; the second
    // lies wholly west of it.
    fiji.features = {{"LINESTRING (179.9 -17, -179.9 -17)", {}}, {"LINESTRING (179.7 -17.2, 179.8 -16.9)", {}}};
    WriteFixture("GeoJSON", folder / "fiji.geojson", {fiji});
    const PlanLines plan = Read(folder / "fiji.geojson");
    ASSERT_EQ(plan.features.at(0).segments.size(), 1u);
    const PlanSegment& across = plan.features[0].segments[0];
    // The short way is 0.2 degrees times about 106.5 km per degree at that latitude (111.3 times
    // cos 17), so about 21.3 km. The long way round would be some 38,000 km.
    EXPECT_NEAR(across.middle.length, 21300, 100);
    // Its ends share a latitude, so by symmetry the midpoint is the geodesic's point farthest from
    // the equator, where it heads due east.
    EXPECT_NEAR(across.middle.heading, 90, 0.01);
    // The midpoint lies on 180 itself, as +180 or -180.
    EXPECT_NEAR(std::fabs(across.middle.longitude), 180, 1e-9);
    PlanPoint centre;
    // The extent runs from 179.7 east across 180 to -179.9, i.e. 180.1 unwrapped, so its middle is
    // (179.7 + 180.1) / 2 = 179.9. The latitudes -17.2 and -16.9 give -17.05.
    ASSERT_TRUE(CentreOf(plan, centre));
    EXPECT_NEAR(centre.longitude, 179.9, 1e-9); // from 179.7 to -179.9
    EXPECT_NEAR(centre.latitude, -17.05, 1e-9);

    // The lambda writes the GeoPackage before Read opens it, and hands Read the path.
    const PlanLines tartu = Read([&] {
        WriteFixture("GPKG", folder / "tartu.gpkg", {LinesLayer("lines", "EPSG:32635", false)});
        return folder / "tartu.gpkg";
    }());
    ASSERT_TRUE(CentreOf(tartu, centre));
    // These lines do not cross 180, so the centre should be the plain middle of the vertices'
    // longitude and latitude ranges.
    double west = 180, east = -180, south = 90, north = -90;
    for (const std::vector<Xy>& line : kLines)
        for (const Xy& p : line) {
            const LonLat q = FromUtm(p);
            west = std::min(west, q.lon);
            east = std::max(east, q.lon);
            south = std::min(south, q.lat);
            north = std::max(north, q.lat);
        }
    EXPECT_NEAR(centre.longitude, (west + east) / 2, 1e-8);
    EXPECT_NEAR(centre.latitude, (south + north) / 2, 1e-8);
}

TEST(PlanLines, FilesThatGiveNoPlanSayWhy)
{
    TempFolder folder;
    // A layer with only a point, so whichever layer is named or taken, no line is found.
    WriteFixture("GPKG", folder / "points.gpkg",
                 {{"sites", "EPSG:32635", wkbPoint, {}, {{"POINT (640000 6475000)", {}}}, {}}});
    WriteFixture("ESRI Shapefile", folder / "bare.shp", {LinesLayer("bare", "", false)});
    WriteFixture("ESRI Shapefile", folder / "utm.shp", {LinesLayer("utm", "EPSG:32635", false)});
    WriteFixture("GPKG", folder / "nan.gpkg",
                 {{"lines", "EPSG:32635", wkbLineString, {}, {{"LINESTRING (640000 6475000, 641000 6475000)", {}}}, {}}});
    {
        // A coordinate that is not a number, as a broken export leaves it.
        GDALDatasetUniquePtr d(GDALDataset::Open((folder / "nan.gpkg").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(d);
        OGRLayer* l = d->GetLayer(0);
        OGRLineString line;
        line.addPoint(640000, 6475000);
        line.addPoint(NAN, 6476000);
        OGRFeature second(l->GetLayerDefn());
        second.SetGeometry(&line);
        // The second feature gets fid 2. Closing the dataset at the block's end puts it in the
        // file before the read below.
        ASSERT_EQ(l->CreateFeature(&second), OGRERR_NONE);
    }
    // The second line's end is at latitude 95. GeoJSON features are numbered from 0, vertices from
    // 1, hence "feature 1: vertex 2".
    WriteFixture("GeoJSON", folder / "beyond.geojson",
                 {{"lines", "EPSG:4326", wkbLineString, {}, {{"LINESTRING (10 80, 10 85)", {}},
                                                              {"LINESTRING (10 85, 10 95)", {}}}, {}}});
    WriteFixture("GeoJSON", folder / "whole.geojson", {LinesLayer("lines", "EPSG:32635", false)});
    const std::string whole = ReadText(folder / "whole.geojson");
    // Half a GeoJSON file is no longer valid JSON, so the reader cannot open it.
    WriteText(folder / "damaged.geojson", whole.substr(0, whole.size() / 2));
    // Longitudes that PROJ would wrap to 140.5 and to 0 degrees.
    WriteFixture("GeoJSON", folder / "wrapped.geojson",
                 {{"lines", "EPSG:4326", wkbLineString, {}, {{"LINESTRING (500 10, 500.1 10)", {}}}, {}}});
    WriteFixture("GeoJSON", folder / "huge.geojson",
                 {{"lines", "EPSG:4326", wkbLineString, {}, {{"LINESTRING (10 10, 1e300 10)", {}}}, {}}});
    // A CRS GDAL cannot resolve: its GeoJSON reader goes on in WGS 84,
    // where the UTM coordinates are no place.
    std::string unknown = whole;
    // The span replaced runs from "crs" through the first "} }" after it, which the code takes as
    // the end of that member, and puts in an EPSG code in its place.
    const std::size_t crs = unknown.find("\"crs\"");
    ASSERT_NE(crs, std::string::npos) << unknown;
    unknown.replace(crs, unknown.find("} }", crs) + 3 - crs,
                    R"("crs": { "type": "name", "properties": { "name": "urn:ogc:def:crs:EPSG::999999" } })");
    WriteText(folder / "unknown.geojson", unknown);
    // A .prj GDAL cannot read, and one that is a folder.
    WriteFixture("ESRI Shapefile", folder / "garbage.shp", {LinesLayer("garbage", "", false)});
    WriteText(folder / "garbage.prj", "not a CRS\n");
    WriteFixture("ESRI Shapefile", folder / "folder.shp", {LinesLayer("folder", "", false)});
    // The shapefile's .prj name is taken by a folder, so no CRS can be read from it.
    ASSERT_EQ(mkdir((folder / "folder.prj").c_str(), 0755), 0);

    struct Case
    {
        std::string file;
        // In the braces below, options give the layer first and the CRS second.
        PlanReadOptions options;
        PlanReadFailure failure;
        std::string mention;
    };
    // mention need only appear within the message. An empty one matches any, as for missing.gpkg,
    // whose text comes from the system.
    const std::vector<Case> cases = {
        {"points.gpkg", {}, PlanReadFailure::NoLines, "no lines in any layer"},
        {"points.gpkg", {"sites", ""}, PlanReadFailure::NoLines, "no lines in layer \"sites\""},
        {"points.gpkg", {"lines", ""}, PlanReadFailure::NoLayer, "no layer \"lines\"; its layers: \"sites\""},
        {"missing.gpkg", {}, PlanReadFailure::CannotOpen, ""}, // the system's words, in the tests' locale
        {"damaged.geojson", {}, PlanReadFailure::CannotOpen, "GeoJSON"},
        {"bare.shp", {}, PlanReadFailure::NoCrs, "no coordinate reference system"},
        {"bare.shp", {"", "no such system"}, PlanReadFailure::BadCrs, "\"no such system\" is no coordinate"},
        {"utm.shp", {"", "EPSG:32634"}, PlanReadFailure::CrsDiffers,
         "its layer is in WGS 84 / UTM zone 35N, not in WGS 84 / UTM zone 34N"},
        {"nan.gpkg", {}, PlanReadFailure::BadFeature, "feature 2: vertex 2 has a coordinate that is not a number"},
        {"beyond.geojson", {}, PlanReadFailure::BadFeature,
         "feature 1: vertex 2's latitude 95 must lie between -90 and 90 degrees"},
        {"wrapped.geojson", {}, PlanReadFailure::BadFeature,
         "feature 0: vertex 1's longitude 500 must lie between -360 and 360 degrees"},
        {"huge.geojson", {}, PlanReadFailure::BadFeature, "vertex 2's longitude 1e+300 must lie between"},
        {"unknown.geojson", {}, PlanReadFailure::BadCrs,
         "its CRS \"urn:ogc:def:crs:EPSG::999999\" is none PROJ knows"},
        {"garbage.shp", {}, PlanReadFailure::NoCrs,
         "no coordinate reference system: " + folder / "garbage.prj" + " holds no coordinate reference system"},
        {"folder.shp", {}, PlanReadFailure::NoCrs, folder / "folder.prj" + ": a folder, not a file"},
        // What the user gave, quoted on the message's one line, and short.
        {"points.gpkg", {"a\nb\x1b[31m", ""}, PlanReadFailure::NoLayer, "no layer \"a\\nb\\x1b[31m\"; its layers"},
        {"bare.shp", {"", std::string(10240, 'x')}, PlanReadFailure::BadCrs, "...\" (10240 bytes) is no coordinate"},
    };
    // Whatever the input, including a layer name with a newline and an escape and a 10240-byte
    // CRS, the message must stay on one line, hold no escape character and stay under 400 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.options.layer + " " + c.options.crs);
        PlanLines plan;
        PlanReadError error;
        EXPECT_FALSE(ReadPlanLines(folder / c.file, c.options, plan, error));
        EXPECT_EQ(error.failure, c.failure);
        EXPECT_NE(error.message.find(c.mention), std::string::npos) << error.message;
        EXPECT_EQ(error.message.find('\n'), std::string::npos) << error.message;
        EXPECT_EQ(error.message.find('\x1b'), std::string::npos) << error.message;
        EXPECT_LT(error.message.size(), 400u) << error.message;
    }
    // Within the limits in a CRS of grads: 380 grads east is 342 degrees.
    WriteFixture("GPKG", folder / "grads.gpkg",
                 {{"lines", "EPSG:4807", wkbLineString, {}, {{"LINESTRING (380 55, 380 55.1)", {}}}, {}}});
    // The ±360 limit is checked in degrees, 380 × 0.9 = 342, so this line is read. A raw 380 would
    // fail as the 500 in wrapped.geojson does.
    EXPECT_EQ(Read(folder / "grads.gpkg").features.at(0).segments.size(), 1u);
    // The same CRS by another name is no other.
    PlanReadOptions same;
    // The shapefile's .prj gives EPSG:32635 too, so the option agrees with it and the lines read
    // as in the first test.
    same.crs = "EPSG:32635";
    ExpectTheLines(Read(folder / "utm.shp", same), "utm.shp with --crs EPSG:32635");
}
