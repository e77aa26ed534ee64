#pragma once
// The values written along a map's contour lines: where each label goes, so
// that it sits where its line runs nearly straight for the label's length,
// turned with the line and upright, clear of the frame, of the legend, of
// other lines (the magnetic equator by more) and of other labels. One label
// on every line where one fits; more along the long lines, at least 150
// pixels apart at 436 x 284.

#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

enum class LineKind { Plain, Zero, Equator };

// A contour line as drawn, in picture coordinates.
struct MapLine
{
    QPolygonF points;
    double value = 0; // the line's level: degrees or nT
    LineKind kind = LineKind::Plain;
    bool closed = false;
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

// The labels' text and the room kept round it, picture units.
struct LabelMetrics
{
    QFont font;
    double textHeight = 0; // digits, top to baseline
    double padX = 0, padY = 0;
};

// The labels of the plain lines and the zero line (the zero line's first),
// inside frame and outside keepOut (the legend); valueText writes a line's
// value. Sizes follow scale, the map's size over 436 x 284.
std::vector<MapLabel> PlaceLabels(const std::vector<MapLine>& lines,
                                  const std::function<QString(double)>& valueText, const QRectF& frame,
                                  double scale, const LabelMetrics& metrics, const QRectF& keepOut);
