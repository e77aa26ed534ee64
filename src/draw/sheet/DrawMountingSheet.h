#pragma once
// The crew's mounting sheet drawn with QPainter, one function for every
// target: a PDF file, a printer's page. Text stays text (a PDF reader, or
// pdftotext, finds every number), and the drawings are the same functions'
// as everywhere else: the mounting seen from the side and from behind
// (draw/report/DrawMounting.h), the active-zone diagram and the rose.

#include "core/report/MountingSheet.h"

#include <QRectF>

class QPainter;

// Where the sheet's parts lie on a page whose printable area is `area`,
// pixels: the layout is one column 186 by 273 units, scaled to fit the area
// (A4 at 12 mm margins, one unit a millimetre) and centred across it.
struct SheetLayout
{
    double unit = 0; // pixels of one layout unit
    QRectF header, field, mounting, check;
    QRectF side, rear, rose, diagram, warnings, table;
};
SheetLayout SheetLayoutIn(const QRectF& area);

// Draws the whole sheet inside area, white under it. Needs a
// QGuiApplication for its font.
void DrawMountingSheet(QPainter& painter, const QRectF& area, const MountingSheet& sheet);
