#pragma once
// What a read plan keeps of its file, for writing it back: the open dataset,
// the layer, every feature as read and the CRS the plan was read in. GDAL's
// types; only the reader and the writer include this.

#include "gis/PlanLines.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <vector>

struct PlanSource
{
    GDALDatasetUniquePtr dataset;
    OGRLayer* layer = nullptr;
    // In the layer's order, as PlanLines::features; they hold their own
    // reference to the layer's definition.
    std::vector<OGRFeatureUniquePtr> features;
    // The layer's CRS, or the one given for a layer without one; traditional
    // GIS axis order (easting or longitude first).
    OGRSpatialReference crs;
};

// What a geometry is to a plan: a line, a point, a polygon or other.
PlanGeometry PlanGeometryOf(const OGRGeometry* geometry);
