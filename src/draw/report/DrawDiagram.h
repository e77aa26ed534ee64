#pragma once
// The active-zone diagram drawn with QPainter, one function for every
// target: the window, the clipboard, a PNG, a PDF and a printer. It needs Qt
// Gui only, so tylo-plan draws it without widgets and without a display.

#include "core/report/DiagramInputs.h"
#include "core/maps/MapProjection.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <functional>

class QPainter;
class QPoint;
class QRect;

// Draws the 3-D picture of the sensor into a rectangle; returns the scan
// lines drawn, 0 when there is no picture.
using SensorPictureFunction = std::function<int(QPainter&, const QRect&)>;

// Draws the whole diagram with its top-left corner at the painter's origin.
// width and height are the target's pixels; a portrait target gets a band
// 0.7 of its width high at the top, the rest is left as it was.
// printer: pens in millimetres, 12-point text, and the sensor picture in the
// bottom-right corner when sensorPicture is set; otherwise the screen form,
// one-pixel lines and the dialog-sized font, no sensor picture.
void DrawDiagram(QPainter& painter, int width, int height, bool printer,
                 const DiagramInputs& inputs, const SensorPictureFunction& sensorPicture = {});

// The screen form in a 32-bit picture of width x height pixels (by default
// the map pictures' size): what the window shows and Copy puts on the
// clipboard.
QImage DiagramScreenImage(const DiagramInputs& inputs, int width = kMapPictureWidth,
                          int height = kMapPictureHeight);

// A filled triangle, without outline, at the tip of the line from start:
// 2 size long and size wide at its base. Nothing when start is the tip.
void DrawArrowHead(QPainter& painter, const QPoint& start, const QPoint& tip, int size,
                   const QColor& colour);

// The emblem's outlines filled in colour: 1000 table units span |x1 - x0|
// pixels from a tenth of that right of x0, its top edge on y0.
void DrawEmblem(QPainter& painter, int x0, int y0, int x1, const QColor& colour);

// The diagram's font. The screen form uses Liberation Sans (Arial's metrics)
// at the dialog's 10 pixels, taken from its file where it is installed, so
// the window and tylo-plan, with or without a display, draw the same pixels;
// the printer form the same face at 12 points for dotsPerInchY.
QFont DiagramFont(bool printer, int dotsPerInchY);
