#pragma once
// The world maps' projection: Miller cylindrical, centred on a meridian, with
// its plotting frame at fixed pixels of the 436 x 284 map pictures. The map
// pictures are drawn with it and the map window picks and reads out with it,
// so the two cannot disagree.

// The map pictures' size, pixels: the map window shows them unscaled, the
// diagram takes the same size, and the frame below lies at fixed pixels of it.
constexpr int kMapPictureWidth = 436;
constexpr int kMapPictureHeight = 284;

// Picture coordinates put pixel (c, r) over c..c+1, r..r+1; the projection
// names that pixel (c, r), so a point is drawn half a pixel on.
constexpr double kPixelCentre = 0.5;

struct MapFrame
{
    int left = 26, top = 16, right = 408, bottom = 266; // pixels; right and bottom exclusive

    // A pixel is inside when left <= column < right and top <= row < bottom.
    bool Contains(int column, int row) const
    {
        return left <= column && column < right && top <= row && row < bottom;
    }
};

struct MapProjection
{
    MapFrame frame;
    double scaleX = 60.542538;  // pixels per radian of longitude
    double scaleY = 60.13861;   // pixels per unit of projected latitude
    double centralMeridian = 0; // degrees east
};

// Longitude and latitude (degrees) to the plane: x in radians of longitude
// from the central meridian (wrapped into -180..180 degrees first), y the
// Miller ordinate ln(tan(0.4 lat + pi/4)) / 0.8.
void ProjectMap(const MapProjection& projection, double longitude, double latitude, double& x,
                double& y);

// Plane coordinates to picture pixels (doubles; the frame's centre is the
// origin, rows grow downward).
void PlaneToPixel(const MapProjection& projection, double x, double y, double& column, double& row);

// A picture pixel back to longitude and latitude, degrees. Columns beyond the
// frame give longitudes beyond +-180 unchanged; no wrap is made.
void UnprojectMap(const MapProjection& projection, double column, double row, double& longitude,
                  double& latitude);

// How many times larger than 436 x 284 a picture of width x height draws the
// map: the smaller ratio of the sides, so that the map keeps its shape.
double MapPictureScale(int width, int height);

// The projection of a picture of the given size: the 436 x 284 pictures'
// frame and scales multiplied by MapPictureScale, the frame centred when the
// picture's shape differs.
MapProjection MapProjectionForSize(int width, int height);
