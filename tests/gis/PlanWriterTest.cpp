// A plan written back in every format a crew reads, and read back by OGR:
// every feature with its attributes and geometry, Tylo's fields, the
// mounting in the metadata; written whole or not at all.
#include "gis/PlanWriter.h"

#include "core/common/NumberText.h"

#include "GisFixture.h"
#include "TestFiles.h"

#include <GeographicLib/UTMUPS.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace gistest;

namespace {

const std::vector<std::string> kWkt = {
    "LINESTRING (640000 6475000,640100 6478000)",
    "MULTILINESTRING ((641000 6475000,643000 6475000),(643000 6475000,643000 6477000))",
    "", // a note without geometry
};

// A plan in UTM 35 N whose fields include one Tylo writes (in capitals).
PlanLines ReadFixture(const TempFolder& folder, const std::string& name = "in.gpkg")
{
    Layer layer{"lines", "EPSG:32635", wkbUnknown, {"name", "crew", "HEADING"}, {}, {}};
    layer.features = {
        {kWkt[0], {{"name", "L1"}, {"crew", "Anna"}, {"HEADING", "north"}}},
        {kWkt[1], {{"name", "L2"}, {"crew", "Björn"}}},
        {kWkt[2], {{"name", "base camp"}}},
    };
    WriteFixture("GPKG", folder / name, {layer});
    PlanLines plan;
    PlanReadError error;
    EXPECT_TRUE(ReadPlanLines(folder / name, {}, plan, error)) << error.message;
    return plan;
}

PlanFileValues Values()
{
    PlanFileValues values;
    values.tilt = 23.7;
    values.rotation = -37.5;
    PlanFeatureValues first;
    first.heading = 3.95;
    first.gridHeading = 1.91;
    first.signalForward = 0.925;
    first.signalReverse = 0.5;
    first.usable = false;
    first.declination = 11.2;
    first.inclination = 72.9;
    first.totalField = 52675.4;
    first.warning = "caution zone of a magnetic pole";
    PlanFeatureValues second = first;
    second.heading = 92.07;
    second.usable = true;
    second.warning.clear();
    values.features = {first, second, PlanFeatureValues{}};
    values.description = "Tylo plan: tilt 23.7 deg, rotation -37.5 deg";
    values.metadata = {{"TYLO_TILT", "23.7"}, {"TYLO_ROTATION", "-37.5"}};
    return values;
}

bool Near(const std::string& text, double value)
{
    double read = NAN;
    return ScanDouble(text, read) && std::fabs(read - value) < 1e-9;
}

} // namespace

TEST(PlanWriter, EveryFormatKeepsEachFeatureAndAddsTylosFields)
{
    TempFolder folder;
    const PlanLines plan = ReadFixture(folder);
    EXPECT_EQ(ReplacedFields(plan), std::vector<std::string>{"HEADING"});
    struct Case
    {
        const char* file;
        std::vector<std::string> files; // what the folder holds after
        bool utm;                       // the geometry as read, in UTM; else in WGS 84
    };
    const std::vector<Case> cases = {
        {"out.gpkg", {"out.gpkg"}, true},
        {"out.shp", {"out.cpg", "out.dbf", "out.prj", "out.shp", "out.shx"}, true},
        {"out.geojson", {"out.geojson"}, true},
        {"out.kml", {"out.kml"}, false},
        {"out.CSV", {"out.CSV", "out.prj"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder out;
        std::vector<std::string> warnings;
        std::string why;
        ASSERT_TRUE(WritePlanLines(plan, Values(), out / c.file, warnings, &why)) << why;
        EXPECT_EQ(out.Names(), c.files);
        const ReadBack back = ReadLayer(out / c.file);
        EXPECT_EQ(back.crsName, c.utm ? "WGS 84 / UTM zone 35N" : "WGS 84");
        for (const char* field : kPlanFieldNames)
            EXPECT_NE(std::find(back.fieldNames.begin(), back.fieldNames.end(), field), back.fieldNames.end())
                << field;
        ASSERT_EQ(back.features.size(), 3u);
        const auto& f = back.features;
        EXPECT_EQ(f[0].at(back.fieldNames[0] == "Name" ? "Name" : "name"), "L1");
        EXPECT_EQ(f[1].at("crew"), "Björn");
        EXPECT_EQ(f[0].count("HEADING") + f[0].count("heading"), 1u);
        EXPECT_TRUE(Near(f[0].at("heading"), 3.95)) << f[0].at("heading");
        EXPECT_TRUE(Near(f[1].at("heading"), 92.07));
        EXPECT_TRUE(Near(f[0].at("sig_rev"), 0.5));
        EXPECT_EQ(f[0].at("usable"), "0");
        EXPECT_EQ(f[1].at("usable"), "1");
        EXPECT_TRUE(Near(f[0].at("total_nt"), 52675.4));
        EXPECT_EQ(f[0].at("warning"), "caution zone of a magnetic pole");
        // Null, or empty in a CSV, which cannot tell them apart.
        const auto null = [](const std::map<std::string, std::string>& feature, const char* field) {
            return feature.count(field) == 0 || feature.at(field).empty();
        };
        EXPECT_TRUE(null(f[1], "warning"));
        EXPECT_TRUE(null(f[2], "sig_fwd"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Near(f[static_cast<std::size_t>(i)].at("mnt_tilt"), 23.7));
            EXPECT_TRUE(Near(f[static_cast<std::size_t>(i)].at("mnt_rot"), -37.5));
        }
        EXPECT_TRUE(null(f[2], "WKT"));
        if (c.utm) {
            EXPECT_EQ(f[0].at("WKT"), kWkt[0]);
            EXPECT_EQ(f[1].at("WKT"), kWkt[1]);
        } else {
            // KML is in WGS 84: the line's ends where GeographicLib's UTM
            // puts them.
            double lat = 0, lon = 0, readLon = 0, readLat = 0;
            GeographicLib::UTMUPS::Reverse(35, true, 640100, 6478000, lat, lon);
            const std::string& wkt = f[0].at("WKT");
            const std::size_t comma = wkt.find(','), space = wkt.find(' ', comma + 1);
            ASSERT_TRUE(ScanDouble(wkt.substr(comma + 1, space - comma - 1), readLon)) << wkt;
            ASSERT_TRUE(ScanDouble(wkt.substr(space + 1, wkt.find(' ', space + 1) - space - 1), readLat)) << wkt;
            EXPECT_NEAR(readLon, lon, 1e-9);
            EXPECT_NEAR(readLat, lat, 1e-9);
        }
        if (std::string(c.file) == "out.gpkg") {
            EXPECT_EQ(back.metadata.at("TYLO_TILT"), "23.7");
            EXPECT_EQ(back.metadata.at("DESCRIPTION"), "Tylo plan: tilt 23.7 deg, rotation -37.5 deg");
            EXPECT_EQ(f[1].at("FID"), "2"); // the GeoPackage's own ids are kept
        }
        if (std::string(c.file) == "out.geojson") {
            EXPECT_NE(ReadText(out / c.file).find("\"description\": \"Tylo plan: tilt 23.7 deg"), std::string::npos);
        }
    }
}

// Files that one output would replace: the same file by another name, and
// a member of a shapefile (a CSV's .prj beside it is one).
TEST(PlanWriter, WhatWouldReplaceTheInputAndWhatCannotBeWritten)
{
    TempFolder folder;
    const PlanLines plan = ReadFixture(folder, "in.gpkg");
    Layer lines{"utm", "EPSG:32635", wkbLineString, {}, {{kWkt[0], {}}}, {}};
    WriteFixture("ESRI Shapefile", folder / "utm.shp", {lines});
    PlanLines shapefile;
    PlanReadError error;
    ASSERT_TRUE(ReadPlanLines(folder / "utm.shp", {}, shapefile, error));
    struct Case
    {
        const PlanLines& plan;
        std::string out;
        bool replaces;
    };
    const std::vector<Case> cases = {
        {plan, folder / "in.gpkg", true},     {plan, folder.Path() + "/./in.gpkg", true},
        {plan, folder / "other.gpkg", false}, {shapefile, folder / "utm.shp", true},
        {shapefile, folder / "utm.csv", true}, {shapefile, folder / "utm.gpkg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WouldReplaceInput(c.plan, c.out), c.replaces) << c.out;

    // A shapefile holds one kind of geometry.
    Layer mixed{"mixed", "EPSG:32635", wkbUnknown, {}, {{kWkt[0], {}}, {"POINT (640000 6475000)", {}}}, {}};
    WriteFixture("GPKG", folder / "mixed.gpkg", {mixed});
    PlanLines withPoints;
    ASSERT_TRUE(ReadPlanLines(folder / "mixed.gpkg", {}, withPoints, error));
    EXPECT_NE(PlanFileRefusal(withPoints, PlanFileFormat::Shapefile).find("one kind of geometry"), std::string::npos);
    EXPECT_EQ(PlanFileRefusal(withPoints, PlanFileFormat::GeoPackage), "");
    EXPECT_EQ(PlanFileRefusal(plan, PlanFileFormat::Shapefile), "");

    // A shapefile one of whose members cannot be replaced is not written at
    // all: the earlier one stays whole, and nothing is left beside it.
    TempFolder out;
    std::vector<std::string> warnings;
    std::string why;
    ASSERT_TRUE(WritePlanLines(plan, Values(), out / "out.shp", warnings, &why)) << why;
    const std::string shp = ReadText(out / "out.shp"), dbf = ReadText(out / "out.dbf");
    unlink((out / "out.prj").c_str());
    ASSERT_EQ(mkdir((out / "out.prj").c_str(), 0755), 0);
    PlanFileValues other = Values();
    other.tilt = 0;
    EXPECT_FALSE(WritePlanLines(plan, other, out / "out.shp", warnings, &why));
    EXPECT_EQ(why, out / "out.prj" + ": not a regular file");
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"out.cpg", "out.dbf", "out.prj", "out.shp", "out.shx"}));
    EXPECT_EQ(ReadText(out / "out.shp"), shp);
    EXPECT_EQ(ReadText(out / "out.dbf"), dbf);
    // Nor into a folder that is not there.
    EXPECT_FALSE(WritePlanLines(plan, other, out / "missing/out.gpkg", warnings, &why));
    EXPECT_EQ(why, out / "missing/out.gpkg" + ": No such file or directory");
}

// Texts that would end libkml's CDATA early, or that no XML file may hold,
// in a feature's name, a field and a field's name: the KML is written
// well-formed, with U+FFFD in their place, and says so. What slips past
// (a UTF-8-encoded surrogate, which GDAL passes and XML refuses) makes a file
// that does not read back: not written, and nothing left behind.
TEST(PlanWriter, KmlIsWrittenWellFormedOrNotAtAll)
{
    TempFolder folder;
    const std::string quoteName = "q\"<&>f";
    Layer layer{"lines", "EPSG:4326", wkbLineString, {"name", quoteName}, {}, {}};
    layer.features = {{"LINESTRING (24 60, 24.01 60.01)", {{"name", "a]]>b\x01" "c<d&e"}, {quoteName, "v]]>w"}}},
                      {"LINESTRING (24 61, 24.01 61.01)", {{"name", "<![CDATA[x]]><y/>"}}}};
    WriteFixture("GPKG", folder / "in.gpkg", {layer});
    PlanLines plan;
    PlanReadError error;
    ASSERT_TRUE(ReadPlanLines(folder / "in.gpkg", {}, plan, error)) << error.message;
    PlanFileValues values = Values();
    values.features.resize(2);
    std::vector<std::string> warnings;
    std::string why;
    ASSERT_TRUE(WritePlanLines(plan, values, folder / "out.kml", warnings, &why)) << why;
    EXPECT_EQ(warnings, std::vector<std::string>{"4 texts held characters KML cannot carry (a control character, "
                                                 "\"]]>\", or a quote, < or & in a name): written with U+FFFD in "
                                                 "their place"});
    const ReadBack back = ReadLayer(folder / "out.kml");
    ASSERT_EQ(back.features.size(), 2u);
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(back.features[0].at("Name"), "a]]" + r + "b" + r + "c<d&e");
    EXPECT_EQ(back.features[0].at("q" + r + r + r + ">f"), "v]]" + r + "w");
    EXPECT_EQ(back.features[1].at("Name"), "<![CDATA[x]]" + r + "<y/>");

    GDALDatasetUniquePtr dataset(GDALDataset::Open((folder / "in.gpkg").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(dataset);
    dataset->ExecuteSQL("UPDATE lines SET name = CAST(X'61EDA08062' AS TEXT) WHERE fid = 2", nullptr, nullptr);
    dataset.reset();
    ASSERT_TRUE(ReadPlanLines(folder / "in.gpkg", {}, plan, error)) << error.message;
    ASSERT_EQ(plan.features.at(1).name, "a\xED\xA0\x80" "b");
    const std::string earlier = ReadText(folder / "out.kml");
    EXPECT_FALSE(WritePlanLines(plan, values, folder / "out.kml", warnings, &why));
    EXPECT_EQ(why.rfind(folder / "out.kml" + ": the file GDAL wrote does not read back (", 0), 0u) << why;
    EXPECT_EQ(why.find("/vsimem/"), std::string::npos) << why;
    EXPECT_EQ(ReadText(folder / "out.kml"), earlier);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.gpkg", "out.kml"}));
}

// A feature that holds no line stays one that holds none: where the format
// would make a line of it (a shapefile of a collection of lines, GeoJSON
// and KML of a curve), it is left out and counted, so that no reader takes
// it for a survey line.
TEST(PlanWriter, FeaturesThatHoldNoLineStayNoLines)
{
    TempFolder folder;
    Layer layer{"lines", "EPSG:4326", wkbUnknown, {"name"}, {}, {}};
    layer.features = {{"LINESTRING (24 60, 24.01 60.01)", {{"name", "L1"}}},
                      {"GEOMETRYCOLLECTION (LINESTRING (24 60, 24.02 60.01))", {}},
                      {"GEOMETRYCOLLECTION (LINESTRING (24 60, 24.02 60.01), LINESTRING (24 61, 24 61.1))", {}},
                      {"CIRCULARSTRING (24 60, 24.01 60.02, 24.02 60)", {}},
                      {"MULTICURVE ((24 60, 24.1 60.1))", {}},
                      {"", {{"name", "note"}}}};
    WriteFixture("GPKG", folder / "in.gpkg", {layer});
    PlanLines plan;
    PlanReadError error;
    ASSERT_TRUE(ReadPlanLines(folder / "in.gpkg", {}, plan, error)) << error.message;
    ASSERT_EQ(LineCount(plan), 1u);
    PlanFileValues values = Values();
    values.features.resize(plan.features.size());
    struct Case
    {
        const char* file;
        std::size_t features; // written
        const char* leftOut;  // the warning's start; "" for none
    };
    const std::vector<Case> cases = {
        {"out.gpkg", 6, ""},
        {"out.csv", 6, ""},
        {"out.shp", 2, "4 features left out (fid 2, fid 3, fid 4 and 1 more): a shapefile would carry their "
                       "geometry as lines"},
        {"out.geojson", 4, "2 features left out (fid 4, fid 5): GeoJSON would carry their geometry as lines"},
        {"out.kml", 2, "4 features left out (fid 2, fid 3, fid 4 and 1 more): KML would carry their geometry as "
                       "lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> warnings;
        std::string why;
        ASSERT_TRUE(WritePlanLines(plan, values, folder / c.file, warnings, &why)) << why;
        const std::string said = warnings.empty() ? "" : warnings.back();
        EXPECT_EQ(said.substr(0, std::strlen(c.leftOut)), c.leftOut) << said;
        PlanReadOptions options;
        options.crs = std::string(c.file) == "out.csv" ? "EPSG:4326" : "";
        PlanLines again;
        ASSERT_TRUE(ReadPlanLines(folder / c.file, options, again, error)) << error.message;
        EXPECT_EQ(again.features.size(), c.features);
        EXPECT_EQ(LineCount(again), 1u);
    }
}

// The name asked for is the name on the disk: a shapefile's members in
// capitals where its extension is, else in small letters, which GDAL finds;
// an earlier set in the other case goes, or GDAL would read it in place of
// the new one.
TEST(PlanWriter, TheFileWrittenIsTheOneNamed)
{
    TempFolder folder;
    const PlanLines plan = ReadFixture(folder);
    std::vector<std::string> warnings;
    std::string why;
    ASSERT_TRUE(WritePlanLines(plan, Values(), folder / "Y.shp", warnings, &why)) << why;
    struct Case
    {
        std::string out;
        std::string written;            // PlanFileWrittenAs
        std::vector<std::string> files; // of the shapefiles: the folder's whole after; else files made
    };
    const std::vector<Case> cases = {
        {"Y.SHP", "Y.SHP", {"Y.CPG", "Y.DBF", "Y.PRJ", "Y.SHP", "Y.SHX"}},
        {"Y.Shp", "Y.shp", {"Y.cpg", "Y.dbf", "Y.prj", "Y.shp", "Y.shx"}},
        {"OUT.GPKG", "OUT.GPKG", {"OUT.GPKG"}},
        {"Out.GeoJSON", "Out.GeoJSON", {"Out.GeoJSON"}},
        {"OUT.KML", "OUT.KML", {"OUT.KML"}},
        {"OUT.CSV", "OUT.CSV", {"OUT.CSV", "OUT.prj"}}, // GDAL reads a CSV's .prj by that name only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(PlanFileWrittenAs(folder / c.out), folder / c.written);
        ASSERT_TRUE(WritePlanLines(plan, Values(), folder / c.out, warnings, &why)) << why;
        if (c.out[0] == 'Y') {
            std::vector<std::string> expected = c.files;
            expected.push_back("in.gpkg");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(folder.Names(), expected);
        } else {
            for (const std::string& file : c.files)
                EXPECT_EQ(access((folder / file).c_str(), F_OK), 0) << file;
        }
        const ReadBack back = ReadLayer(folder / c.written);
        EXPECT_EQ(back.crsName, c.out.find("KML") == std::string::npos ? "WGS 84 / UTM zone 35N" : "WGS 84");
        EXPECT_EQ(back.features.size(), 3u);
    }
}

// Stopped at any step, from the first feature to the moment before the
// files are put in place, the write leaves every earlier file as it was and
// nothing beside it.
TEST(PlanWriter, AWriteStoppedAtAnyStepLeavesWhatWasThere)
{
    TempFolder folder;
    const PlanLines plan = ReadFixture(folder);
    for (const char* out : {"out.shp", "out.gpkg"}) {
        SCOPED_TRACE(out);
        std::vector<std::string> warnings;
        std::string why;
        int asked = 0;
        PlanFileValues other = Values();
        other.tilt = 1;
        ASSERT_TRUE(WritePlanLines(plan, other, folder / out, warnings, &why, [&] { return ++asked < 0; })) << why;
        ASSERT_GT(asked, 3);
        ASSERT_TRUE(WritePlanLines(plan, Values(), folder / out, warnings, &why)) << why;
        const std::vector<std::string> names = folder.Names();
        std::vector<std::string> earlier;
        for (const std::string& name : names)
            earlier.push_back(ReadText(folder / name));
        for (int stopAt = 1; stopAt <= asked; ++stopAt) {
            int calls = 0;
            EXPECT_FALSE(WritePlanLines(plan, other, folder / out, warnings, &why, [&] { return ++calls >= stopAt; }))
                << stopAt;
            EXPECT_EQ(why, folder / out + ": interrupted") << stopAt;
            EXPECT_EQ(folder.Names(), names) << stopAt;
            for (std::size_t i = 0; i < names.size(); ++i)
                EXPECT_TRUE(ReadText(folder / names[i]) == earlier[i]) << names[i] << " " << stopAt;
        }
    }
}
