#pragma once
// The azimuth rose drawn with QPainter, one function for every target: a
// PNG, a PDF page, and any page that places it in a rectangle of its own.

#include "core/report/AzimuthRose.h"

#include <QImage>
#include <QPointF>

class QPainter;
class QRectF;

// The picture's size when none is asked for, pixels: the rose's own
// proportions.
constexpr int kRosePictureWidth = 800;
constexpr int kRosePictureHeight = 1000;

// Draws the whole rose inside area, white under it: at the top the title
// (site, sensor, date, attitude, the lines); the compass with every line
// azimuth and its reverse coloured by AzimuthColour, the usable ranges
// outlined, true north at the top and magnetic north marked; below it the
// usable azimuths in words, the colour scale and magnetic north's legend.
// Every size follows the area: text about a thirtieth of its width (of its
// height x 0.8 when that is smaller); the compass takes the space left and
// stands under the title, centred across. Needs a QGuiApplication for its
// font.
void DrawAzimuthRose(QPainter& painter, const QRectF& area, const AzimuthRoseInputs& inputs);

// Where DrawAzimuthRose puts the compass in area: its centre and the
// radius of its ring, pixels.
struct AzimuthRoseCompass
{
    QPointF centre;
    double radius = 0;
};
AzimuthRoseCompass RoseCompassIn(const QRectF& area, const AzimuthRoseInputs& inputs);

// The rose in a 32-bit picture of width x height pixels; null when the
// memory for it cannot be had.
QImage AzimuthRoseImage(const AzimuthRoseInputs& inputs, int width = kRosePictureWidth,
                        int height = kRosePictureHeight);
