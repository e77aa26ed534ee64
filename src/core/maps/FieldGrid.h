#pragma once
// The field sampled for a world map: the model evaluated on a grid of nodes
// over the plotting frame, each node unprojected with the map window's own
// UnprojectMap, so the pictures and the picking cannot disagree. The grid's
// nodes lie half a pixel apart at 436 x 284 (GridStep), so the contour lines
// traced on it (core/maps/Contours.h) are smooth at the pixel.

#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/maps/Contours.h"
#include "core/maps/MapProjection.h"

#include <cstddef>
#include <vector>

enum class MapElement { Inclination, TotalField, Declination };

struct FieldGrid
{
    double originX = 0, originY = 0; // picture coordinates of node (0, 0)
    double step = 0;                 // picture units between nodes
    ContourGrid element;             // the element the map shows
    ContourGrid inclination;         // for the magnetic equator on every map

    // A point in grid units to picture coordinates.
    ContourPoint ToPicture(const ContourPoint& p) const
    {
        return {originX + p.x * step, originY + p.y * step};
    }
};

// Picture units between grid nodes on a map scale times 436 x 284
// (MapPictureScale): half a pixel up to twice the shipped size; beyond it the
// grid keeps its 1.5 million nodes (a pixel apart at four times the size),
// which bounds the work: the lines are smooth curves at that spacing still.
double GridStep(double scale);

// The nodes of a grid step apart over the frame, both edges included.
void GridSize(const MapFrame& frame, double step, int& columns, int& rows);

// The element and the inclination at the grid's nodes for a date. A node
// names the picture point it lies on; the projection names pixel (c, r) by
// its corner, so each node is unprojected half a pixel back (kPixelCentre).
// @param year decimal year
FieldGrid SampleField(const MagneticModel& model, double year, const MapProjection& projection,
                      double step, MapElement element);

// Picture units between neighbouring lines of the given interval (degrees or
// nT), per cell, row by row: where lines crowd too closely to be drawn.
// INFINITY where the element is flat.
std::vector<float> LineSpacing(const FieldGrid& grid, double interval, bool angular);

// How many times drawing a map of width x height pixels evaluates the model:
// the nodes of its grid (about half a million at 436 x 284, at most 1.5
// million).
std::size_t FieldMapEvaluations(int width, int height);
