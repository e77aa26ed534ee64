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
