#pragma once
// The 3-D labels' font: filled glyph outlines as display lists, one list per
// single-byte character code 0 to 254 (Windows-1252), one unit per em.

#include <cstdint>

class QString;

constexpr int kOutlineGlyphCount = 255;

// Glyph metrics in em units, y up.
struct GlyphMetricsFloat
{
    float blackBoxX, blackBoxY;   // size of the glyph's ink box
    float originX, originY;       // upper-left corner of the ink box
    float cellIncX, cellIncY;     // advance to the next glyph's origin
};

// The Unicode character a Windows-1252 byte stands for (0x80 to 0x9F through
// the code page's table; its five unassigned bytes map to the C1 controls).
char16_t Cp1252ToUnicode(unsigned char code);

// Builds the lists listBase + code for code 0 to 254 in the current context:
// each holds the glyph's outline of `family`, tessellated into filled polygons
// in the z = 0 plane facing +Z, followed by a translation by the glyph's
// advance, so glCallLists draws a whole text. Fills metrics (255 entries).
void BuildOutlineFont(const QString& family, std::uint32_t listBase, GlyphMetricsFloat* metrics);
