#include "core/maps/FieldGrid.h"

#include "core/field/FieldEvaluator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGridStep = 0.5; // pixels between grid nodes, at 436 x 284

} // namespace

double GridStep(double scale)
{
    return kGridStep * std::max(1.0, scale / 2);
}

void GridSize(const MapFrame& f, double step, int& columns, int& rows)
{
    columns = static_cast<int>(std::ceil((f.right - f.left) / step)) + 1;
    rows = static_cast<int>(std::ceil((f.bottom - f.top) / step)) + 1;
}

FieldGrid SampleField(const MagneticModel& model, double year, const MapProjection& projection,
                      double step, MapElement element)
{
    const MapFrame& f = projection.frame;
    FieldGrid grid;
    grid.originX = f.left;
    grid.originY = f.top;
    grid.step = step;
    int columns = 0, rows = 0;
    GridSize(f, step, columns, rows);
    for (ContourGrid* g : {&grid.element, &grid.inclination}) {
        g->columns = columns;
        g->rows = rows;
        g->values.resize(static_cast<std::size_t>(columns) * rows);
    }
    FieldEvaluator field(model);
    std::size_t i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c, ++i) {
            double longitude = 0, latitude = 0;
            UnprojectMap(projection, f.left + c * step - kPixelCentre,
                         f.top + r * step - kPixelCentre, longitude, latitude);
            const GeomagneticElements e = field.At(year, longitude, latitude, 0);
            grid.inclination.values[i] = e.inclination;
            grid.element.values[i] = element == MapElement::Inclination ? e.inclination
                                     : element == MapElement::TotalField ? e.F
                                                                          : e.declination;
        }
    return grid;
}

std::vector<float> LineSpacing(const FieldGrid& grid, double interval, bool angular)
{
    const ContourGrid& g = grid.element;
    std::vector<float> spacing(g.values.size(), INFINITY);
    const auto diff = [angular](double a, double b) {
        return angular ? std::remainder(b - a, 360.0) : b - a;
    };
    for (int r = 0; r + 1 < g.rows; ++r)
        for (int c = 0; c + 1 < g.columns; ++c) {
            const double gx = (diff(g.At(c, r), g.At(c + 1, r)) + diff(g.At(c, r + 1), g.At(c + 1, r + 1))) / 2;
            const double gy = (diff(g.At(c, r), g.At(c, r + 1)) + diff(g.At(c + 1, r), g.At(c + 1, r + 1))) / 2;
            const double perUnit = std::hypot(gx, gy) / grid.step;
            spacing[static_cast<std::size_t>(r) * g.columns + c] =
                perUnit > 0 ? static_cast<float>(interval / perUnit) : INFINITY;
        }
    return spacing;
}

std::size_t FieldMapEvaluations(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    int columns = 0, rows = 0;
    GridSize(MapProjectionForSize(width, height).frame, GridStep(MapPictureScale(width, height)), columns,
             rows);
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}
