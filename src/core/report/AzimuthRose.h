#pragma once
// Everything the azimuth rose shows, as one plain value, with its texts and
// colours: a compass on which each line azimuth and its reverse are coloured
// by the worst signal of the best mounting for lines laid there
// (core/solutions/AzimuthSweep.h), so that a crew sees at a glance which
// directions to lay its lines in. The drawing (draw/report/DrawAzimuthRose.h)
// reads nothing else, so a file, a page and a window get the same picture.

#include "core/common/NumberText.h"
#include "core/report/DiagramInputs.h"
#include "core/solutions/AzimuthSweep.h"

#include <string>
#include <vector>

struct AzimuthRoseInputs
{
    // The site, signed (east and north positive), and the date the field is
    // computed for, decimal year.
    double longitude = 0;
    double latitude = 0;
    double year = 0;
    double declination = 0; // where magnetic north lies, degrees east of true north

    // The sweep: what each azimuth was asked, and its kSweptAzimuths rows.
    AzimuthSweepRules rules;
    std::vector<AzimuthRow> rows;

    // The diagram's colours: its green for usable azimuths, its blue for
    // magnetic north, its ring colour for the compass.
    DiagramLook look;
    char degreeSign = kDegreeSign;
};

// The rose's texts, single-byte with the degree sign.
struct AzimuthRoseTexts
{
    std::string title;      // "Line azimuths at 78.00°E 10.00°N"
    std::string conditions; // "Orlan sensor, field of 2026.50, level flight"
    std::string lines;      // "Lines with tie-lines across them, each flown both ways"
    std::string usable;   // "Usable line azimuths: 20° to 70° or 110° to 160°, and their reverses"
    std::string scale;    // what the colours measure
    std::string threshold; // "usable: 0.50, the field 15° clear of the dead zones"
    std::string north;    // "Magnetic north: -1.23°"
};
AzimuthRoseTexts RoseTexts(const AzimuthRoseInputs& inputs);

// The colour of a row's azimuth: the diagram's signal green when usable;
// otherwise white at a worst signal of 0, graded towards half that green as
// the signal nears the usable one, so that even the nearest miss stays
// plainly lighter than a usable azimuth, in colour and in grey.
DiagramColour AzimuthColour(const AzimuthRoseInputs& inputs, const AzimuthRow& row);

// The same colour for a worst signal alone, as the rose's scale shows it.
DiagramColour SignalColour(const AzimuthRoseInputs& inputs, double worstSignal);
