#pragma once
// The crew's mounting sheet as one plain value: everything the page carries
// into the field (the date, the model, the site or plan, the field and the
// check a crew makes with it before flying, the mounting as it is to be
// set, the lines, the warnings) and the texts the page writes. tylo-plan
// fills it from its options, the window from its inputs; the drawing
// (draw/sheet/DrawMountingSheet.h) reads nothing else, so the printer, the
// PDF file and tylo-plan get the same page.

#include "core/field/wmmlib/geomagnetismlibrary.h"
#include "core/report/AzimuthRose.h"
#include "core/report/DiagramInputs.h"
#include "core/solutions/MountingSearch.h"
#include "core/solutions/PlatformAttitude.h"
#include "core/solutions/Sensor.h"

#include <optional>
#include <string>
#include <vector>

// One survey line as the sheet lists it.
struct SheetLine
{
    std::string name;     // a plan's name of it; "" for a line known by its heading only
    double heading = 0;   // true, degrees
    double forward = 0;   // signal on the heading, 0..1
    double reverse = 0;   // on the heading + 180
    bool usable = false;  // both reach UsableSignal(minAngle)
    double Worst() const { return forward < reverse ? forward : reverse; }
};


struct MountingSheet
{
    // The date the field is computed for, decimal year; the model's name
    // ("WMM-2025") and epoch, decimal year.
    double year = 0;
    std::string modelName;
    double modelEpoch = 0;

    // Where the field is taken, signed degrees (east and north positive):
    // the site, or the centre of a plan's lines; planName the plan's file
    // name, "" for a site.
    double longitude = 0;
    double latitude = 0;
    std::string planName;

    int sensorType = kGenericSensor;
    double minAngle = 15; // dead-zone half-width, degrees

    // The field there: degrees and nT.
    double declination = 0;
    double inclination = 0;
    double totalField = 0;
    double horizontalField = 0;
    // The model's stated uncertainty of the total field, nT, and of the
    // field's direction there, degrees; 0 where the model's report is not
    // known (core/field/FieldUncertainty.h).
    double totalFieldUncertainty = 0;
    double directionUncertainty = 0;

    // The mounting as it is to be set and what it holds over every line.
    double tilt = 0;       // degrees; a one-axis sensor's is 0
    double rotation = 0;   // degrees
    double worstSignal = 0;
    double margin = 0;     // SignalMargin(worstSignal, minAngle), degrees
    bool usable = false;
    // The mount's step the angles are set to, degrees, when the plan was
    // asked for one; the platform's attitudes (pitch, roll, yaw or crab) the
    // signals are the lowest over, when asked.
    std::optional<double> step;
    std::optional<AttitudeBox> attitude;

    // Every line of the plan, in the order given.
    std::vector<SheetLine> lines;

    // The model's warnings at the place (or over the plan), one sentence each.
    std::vector<std::string> warnings;

    // The active-zone diagram of the first line, and the rose of the plan's
    // headings turned together; no rose when rose.rows is empty.
    DiagramInputs diagram;
    AzimuthRoseInputs rose;
};

// What a sheet is made from: the plan as its caller knows it (the field at
// its place, its lines, the mounting to be set). The window gives its
// inputs, tylo-plan the answer of its search.
struct SheetPlanLine
{
    std::string name;               // "" when the line has none
    double heading = 0;             // true, degrees, as the line is listed
    std::vector<SurveyLine> pieces; // as the search met it: one, or a long line's pieces
};
struct SheetPlan
{
    double year = 0;                // decimal year
    const MagneticModel* model = nullptr;
    double longitude = 0, latitude = 0; // the site or the plan's centre, signed degrees
    std::string planName;           // "" for a site
    int sensorType = kGenericSensor;
    double minAngle = 15;           // degrees
    GeomagneticElements field;      // at the place
    Mounting mounting;
    std::optional<double> step;     // the mount's step the mounting was found on, when one was asked for
    AttitudeBox attitude;           // the platform's attitudes each line is judged over; level by default
    std::vector<SheetPlanLine> lines;
    std::vector<std::string> warnings; // the model's, one sentence each
    bool rose = true;               // sweep the headings for the rose
};

// The sheet of a plan: each line's signal both ways (the worst over its
// pieces), the worst over all, the margin, the model's uncertainty there,
// the diagram of the first line and the rose of the headings turned
// together (SweepAzimuths of PlanPattern).
MountingSheet MakeMountingSheet(const SheetPlan& plan);

// The sheet's texts, single-byte with the degree sign.
struct SheetTexts
{
    std::string title;   // "Mounting sheet"
    std::string verdict; // "USABLE: ..." or "NOT USABLE: ...", in words a crew reads at a glance
    std::string date;    // "Field for December 2026 (2026.917)"
    std::string model;   // "Model WMM-2025, epoch 2025.0, valid 2025.0 to 2030.0"
    std::string place;   // "Site 48.1000°N 11.6000°E" or "Plan lines.gpkg, 12 lines"
    std::string centre;  // a plan's: "Field at its centre 48.1000°N 11.6000°E"; "" for a site
    std::string sensor;  // "Generic sensor, dead-zone angle 15°"

    // Label and value rows of the two columns.
    struct Row
    {
        std::string label;
        std::string value;
    };
    std::vector<Row> field;
    std::vector<Row> mounting;
    std::string check; // the pre-flight check

    // The lines' table, worst first: its header's columns, the rows that
    // fit, and what is left out ("and 12 more, all usable"), "" when none is.
    std::vector<std::string> tableHeader;
    std::vector<std::vector<std::string>> tableRows;
    std::string tableMore;

    std::vector<std::string> warnings; // the model's, and a margin below the model's uncertainty
};

// The texts, with at most maxRows rows of the table: the worst lines, the
// worst first, then in the order given.
SheetTexts SheetTextsOf(const MountingSheet& sheet, int maxRows);
