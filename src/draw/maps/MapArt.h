#pragma once
// The world maps of the field: land and ocean, contour lines of one element
// with their values, the magnetic equator in red, a frame with longitude and
// latitude labels, and the element, unit, model and date in a corner; and the
// site marker. The shipped map pictures are these drawings at 436 x 284 for
// kMapPictureYear (tools/gen_maps); tylo-plan map draws them for any date and
// at larger sizes. Everything is drawn with QPainter, so an image and a PDF
// get the same drawing.

#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/maps/MapProjection.h"

#include <QImage>
#include <QPolygonF>
#include <QString>

#include <vector>

class QPainter;

enum class MapElement { Inclination, TotalField, Declination };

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

// A contour value written on the map.
struct MapLabel
{
    double value = 0;  // of the line it sits on: degrees or nT
    QString text;
    QPointF centre;    // picture coordinates (pixel (c, r) spans c..c+1)
    double angle = 0;  // degrees, clockwise on the picture, -90..90
    QPolygonF box;     // the ground cleared for it; lines stop at its edge
};

struct FieldMapLayout
{
    MapProjection projection;
    std::vector<MapLabel> labels;
};

// How many times drawing a map of width x height pixels evaluates the model:
// the nodes of its grid (about half a million at 436 x 284, at most 1.5
// million).
std::size_t FieldMapEvaluations(int width, int height);

// Draws the map into painter, over width x height from its origin. Returns
// where the projection and the labels went.
FieldMapLayout DrawFieldMap(QPainter& painter, const FieldMapInputs& inputs);

// The map as a 24-bit picture.
QImage RenderFieldMap(const FieldMapInputs& inputs, FieldMapLayout* layout = nullptr);

// The site marker: 48 x 48, a cyan arrow on white pointing up, its filled
// triangle over the picture's centre; white is its transparent colour.
QImage DrawSiteMarker();

