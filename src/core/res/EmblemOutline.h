#pragma once
// The emblem drawn in the top-left corner of the active-zone diagram, as
// filled outlines: x from 0 to 1000 across the emblem, y from 0 at its top
// edge down to about -430 (y grows upward). A point whose x (and y) is
// kEmblemEnd ends the polygon gathered so far. Each polygon is filled
// even-odd, so a letter's counter is cut out of the polygon that holds it.
// The build has tools/gen_emblem write the table; see there for the artwork.

struct EmblemPoint
{
    double x, y;
};

constexpr double kEmblemEnd = 9999999.0;
// No polygon of the table holds more points than this.
constexpr int kEmblemPolygonLimit = 1600;

extern const EmblemPoint kEmblemOutline[];
extern const int kEmblemOutlineSize;
