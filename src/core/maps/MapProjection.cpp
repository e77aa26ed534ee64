#include "core/maps/MapProjection.h"

#include <algorithm>
#include <cmath>

void ProjectMap(const MapProjection& projection, double longitude, double latitude, double& x,
                double& y)
{
    double d = longitude - projection.centralMeridian;
    // Bounded so that a wild longitude cannot hold the loops for long.
    if (!std::isfinite(d) || std::fabs(d) > 1e6)
        d = std::remainder(d, 360.0);
    while (d < -180)
        d += 360;
    while (d > 180)
        d -= 360;
    x = d * M_PI / 180;
    y = std::log(std::tan(0.4 * latitude * M_PI / 180 + M_PI / 4)) / 0.8;
}

void PlaneToPixel(const MapProjection& projection, double x, double y, double& column, double& row)
{
    const MapFrame& f = projection.frame;
    column = (f.left + f.right) * 0.5 + projection.scaleX * x;
    row = (f.top + f.bottom) * 0.5 - projection.scaleY * y;
}

void UnprojectMap(const MapProjection& projection, double column, double row, double& longitude,
                  double& latitude)
{
    const MapFrame& f = projection.frame;
    const double x = (column - (f.left + f.right) * 0.5) / projection.scaleX;
    const double y = ((f.top + f.bottom) * 0.5 - row) / projection.scaleY;
    longitude = x * 57.29577951308232 + projection.centralMeridian;
    latitude = std::atan(std::exp(0.8 * y)) * 143.2394487827058 - 112.5;
}

double MapPictureScale(int width, int height)
{
    return std::min(width / static_cast<double>(kMapPictureWidth),
                    height / static_cast<double>(kMapPictureHeight));
}

MapProjection MapProjectionForSize(int width, int height)
{
    const double s = MapPictureScale(width, height);
    const double ox = (width - kMapPictureWidth * s) / 2, oy = (height - kMapPictureHeight * s) / 2;
    MapProjection projection;
    const MapFrame base;
    MapFrame& f = projection.frame;
    f.left = static_cast<int>(std::lround(ox + base.left * s));
    f.top = static_cast<int>(std::lround(oy + base.top * s));
    f.right = f.left + static_cast<int>(std::lround((base.right - base.left) * s));
    f.bottom = f.top + static_cast<int>(std::lround((base.bottom - base.top) * s));
    projection.scaleX *= s;
    projection.scaleY *= s;
    return projection;
}
