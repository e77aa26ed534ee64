#pragma once
// The land of the world maps: Natural Earth's land polygons (public domain),
// compiled into the program from data/natural-earth as TopoJSON.

#include <vector>

struct LonLat
{
    double longitude = 0, latitude = 0; // degrees
};

// One ring of a land outline, with its longitudes unwrapped: a ring across
// the 180th meridian runs on beyond it (Chukotka reaches 190 degrees), and a
// ring around a pole (Antarctica) is closed through that pole, so each ring
// is one plain polygon. A map draws it again shifted by -360 and +360 degrees
// to show the parts beyond its edges, and fills the rings with the even-odd
// rule (lakes and inland seas are holes).
using LandRing = std::vector<LonLat>;

enum class LandDetail { Coarse, Fine }; // 1:110 million, 1:50 million

// The rings, decoded once and kept. Empty when the compiled-in data cannot
// be read.
const std::vector<LandRing>& LandRings(LandDetail detail);

// Decodes TopoJSON text holding an object "land". Arcs are delta-encoded and
// quantised; a negative arc index ~i is arc i reversed. Rings of no area are
// left out.
std::vector<LandRing> DecodeLandTopoJson(const char* text, long long size);
