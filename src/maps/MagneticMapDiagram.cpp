// The diagram page of the map window: painting, copying and printing.

#include "maps/MagneticMap.h"

#include <QPainter>

void CMagneticMap::PaintDiagram(QPainter& painter)
{
    painter.fillRect(contentsRect(), Qt::white);
}

void CMagneticMap::OnCopy() {}

void CMagneticMap::OnPrint() {}
