#pragma once
// The marker of the survey site on the map pictures, drawn pixel by pixel.

#include <QImage>

// The site marker: 48 x 48, a cyan arrow on white pointing up, its filled
// triangle over the picture's centre; white is its transparent colour.
QImage DrawSiteMarker();
