#pragma once
// The world maps of the field: land and ocean, contour lines of one element
// with their values, the magnetic equator in red, a frame with longitude and
// latitude labels, and the element, unit, model and date in a corner. The
// shipped map pictures are these drawings at 436 x 284 for
// kMapPictureYear (tools/gen_maps); tylo-plan map draws them for any date and
// at larger sizes. Everything is drawn with QPainter, so an image and a PDF
// get the same drawing.

#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/maps/FieldGrid.h"
#include "core/maps/MapProjection.h"
#include "draw/maps/MapLabels.h"

#include <QImage>

#include <vector>

class QPainter;

// The shipped pictures' date: the middle of the model's five years.
constexpr double kMapPictureYear = 2027.5;

struct FieldMapInputs
{
    MapElement element = MapElement::Inclination;
    MagneticModel model;
    double year = kMapPictureYear; // decimal year
    // The picture's size in pixels (in a PDF, points). At least 436 x 284: a
    // larger picture is the same map scaled, centred when its shape differs.
    int width = kMapPictureWidth;
    int height = kMapPictureHeight;
};

struct FieldMapLayout
{
    MapProjection projection;
    std::vector<MapLabel> labels;
};

// Draws the map into painter, over width x height from its origin. Returns
// where the projection and the labels went.
FieldMapLayout DrawFieldMap(QPainter& painter, const FieldMapInputs& inputs);

// The map as a 24-bit picture.
QImage RenderFieldMap(const FieldMapInputs& inputs, FieldMapLayout* layout = nullptr);

