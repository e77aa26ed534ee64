#pragma once
// The benchmarks' survey plans, written by GDAL: GeoPackages (in UTM zone
// 35 N unless told), one layer "survey" of lines named L1, L2, ...

#include "core/common/NumberText.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace benchplan {

// A GeoPackage in the CRS (UTM zone 35 N unless told) of count lines, line i
// with the vertices of wkt(i).
inline void WritePlan(const std::string& path, int count, const std::function<std::string(int)>& wkt,
                      int epsg = 32635)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        throw std::runtime_error("cannot make " + path);
    OGRSpatialReference crs;
    crs.importFromEPSG(epsg);
    OGRLayer* layer = dataset->CreateLayer("survey", &crs, wkbLineString, nullptr);
    OGRFieldDefn name("name", OFTString);
    layer->CreateField(&name);
    dataset->StartTransaction();
    for (int i = 0; i < count; ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("name", ("L" + std::to_string(i + 1)).c_str());
        OGRGeometry* geometry = nullptr;
        OGRGeometryFactory::createFromWkt(wkt(i).c_str(), nullptr, &geometry);
        feature.SetGeometryDirectly(geometry);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            throw std::runtime_error("cannot write " + path);
    }
    dataset->CommitTransaction();
}

// 10,000 two-point lines 2 km long: blocks of lines 20 m apart, north-south
// and a little east of east, as a survey and its tie-lines run.
inline void WriteTenThousandLines(const std::string& path)
{
    WritePlan(path, 10000, [](int i) {
        const double x = 600000 + (i % 2500) * 20.0, y = 6470000 + (i / 2500) * 5000.0;
        return (i / 2500) % 2 == 0 ? FormatC("LINESTRING (%.1f %.1f, %.1f %.1f)", x, y, x, y + 2000)
                                   : FormatC("LINESTRING (%.1f %.1f, %.1f %.1f)", x, y, x + 1500, y + 100);
    });
}

} // namespace benchplan
