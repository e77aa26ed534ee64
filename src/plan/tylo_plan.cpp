// tylo-plan: the field at survey sites, the recommended sensor mounting, the
// sensor's signal around the compass and one mounting for a whole survey
// plan, and which way to lay its lines, from the command line. The same core
// as the window program computes everything; each command is one file
// (plan/*Command.cpp) on top of the shared options, CSV, JSON and warning
// helpers.
//
// The picture commands (map, diagram, sheet and azimuths' rose) draw with Qt's GUI
// layer and live in a program of their own, tylo-plan-draw, that this one runs for them: loading
// Qt would cost the other commands most of their time.

#include "plan/Commands.h"

#include <cstring>

namespace {

const char kUsage[] =
    "usage:\n"
    "  tylo-plan field --lon DEG --lat DEG [--year YEAR] [--height KM]\n"
    "                  [--model FILE] [--json]\n"
    "  tylo-plan field --csv [--model FILE] < sites.csv > out.csv\n"
    "  tylo-plan solve --lon DEG --lat DEG --heading DEG --sensor Generic|Orlan\n"
    "                  [--year YEAR] [--model FILE] [--solutions FILE] [--json]\n"
    "  tylo-plan signal --lon DEG --lat DEG --tilt DEG --rotation DEG\n"
    "                   [--sensor Generic|Orlan] [--year YEAR] [--model FILE]\n"
    "  tylo-plan plan --lon DEG --lat DEG --sensor Generic|Orlan\n"
    "                 --heading DEG [--heading DEG ...] [--min-angle DEG]\n"
    "                 [--attitude P,R,Y] [--step DEG] [--year YEAR]\n"
    "                 [--model FILE] [--solutions FILE] [--json]\n"
    "  tylo-plan plan --csv --sensor Generic|Orlan [--min-angle DEG]\n"
    "                 [--attitude P,R,Y] [--step DEG] [--year YEAR]\n"
    "                 [--model FILE] < lines.csv > out.csv\n"
    "  tylo-plan azimuths --lon DEG --lat DEG --sensor Generic|Orlan [--ties]\n"
    "                     [--min-angle DEG] [--year YEAR] [--model FILE] [--json]\n"
    "  tylo-plan azimuths --lon DEG --lat DEG --sensor Generic|Orlan [--ties]\n"
    "                     [--min-angle DEG] [--year YEAR] [--model FILE]\n"
    "                     --out FILE.png|FILE.pdf [--size WxH]\n"
    "  tylo-plan plan --lines FILE --sensor Generic|Orlan [--layer NAME]\n"
    "                 [--crs CRS] [--min-angle DEG] [--attitude P,R,Y] [--step DEG]\n"
    "                 [--year YEAR] [--model FILE] [--solutions FILE] [--json]\n"
    "                 [--out FILE]\n"
    "  tylo-plan diagram --lon DEG --lat DEG --heading DEG --sensor Generic|Orlan\n"
    "                    [--tilt DEG --rotation DEG [--min-angle DEG]] [--year YEAR]\n"
    "                    [--model FILE] [--solutions FILE] --out FILE.png|FILE.pdf\n"
    "                    [--size WxH]\n"
    "  tylo-plan sheet --lon DEG --lat DEG --heading DEG [--heading DEG ...]\n"
    "                  --sensor Generic|Orlan [--min-angle DEG] [--attitude P,R,Y]\n"
    "                  [--step DEG] [--year YEAR] [--model FILE] --out FILE.pdf\n"
    "                  [--paper a4|letter]\n"
    "  tylo-plan sheet --csv --sensor Generic|Orlan [--min-angle DEG]\n"
    "                  [--attitude P,R,Y] [--step DEG] [--year YEAR] [--model FILE]\n"
    "                  --out FILE.pdf [--paper a4|letter] < lines.csv\n"
    "  tylo-plan sheet --lines FILE --sensor Generic|Orlan [--layer NAME] [--crs CRS]\n"
    "                  [--min-angle DEG] [--attitude P,R,Y] [--step DEG]\n"
    "                  [--year YEAR] [--model FILE] --out FILE.pdf\n"
    "                  [--paper a4|letter]\n"
    "  tylo-plan map --element inclination|total|declination [--year YEAR]\n"
    "                [--size WxH] [--model FILE] --out FILE.png|FILE.pdf\n"
    "  tylo-plan --help | --version\n"
    "\n"
    "field   Earth's field at the site: declination, inclination, total and\n"
    "        horizontal intensity (World Magnetic Model).\n"
    "solve   the mounting (tilt, rotation) the solutions table recommends for\n"
    "        one survey line, as the window program's SOLUTION finds it.\n"
    "signal  the sensor's relative signal, 0 to 1, for every whole-degree bearing.\n"
    "plan    the one mounting that keeps every line of a survey, each flown both\n"
    "        ways, farthest from the sensor's dead zones, in steps of 0.1 degree;\n"
    "        and what it gains over the table's mounting for the first heading.\n"
    "        Every search keeps one rule: the worst signal of its mounting lies\n"
    "        within 0.005 of the best any mounting of its steps reaches (tilt\n"
    "        -90..90, rotation -180..180); of the mountings within 0.001 of the\n"
    "        best it found it gives the plainest: the smallest |tilt| + |rotation|,\n"
    "        then a tilt of 0 or more, then a rotation of 0 or more; on steps of a\n"
    "        degree or more, a mount's detents, it finds the best exactly. The\n"
    "        same lines in any order, reversed or repeated get the same mounting,\n"
    "        and split lines, whose pieces meet a field a hair apart, all but\n"
    "        always. When no mounting keeps every line usable, one line on\n"
    "        standard error says to which azimuths the lines, turned together,\n"
    "        would have one (for --csv and --lines at the plan's centre, the\n"
    "        middle of its extent), or that they have none there for this sensor.\n"
    "        A plan that takes more than a second shows how far it has come on a\n"
    "        terminal; Ctrl-C stops it at once, nothing written.\n"
    "azimuths which way to lay the lines: for every line azimuth 0 to 179 (each\n"
    "        line flown both ways; with --ties also a tie-line at azimuth + 90)\n"
    "        the mounting plan gives for lines laid there, and its worst signal;\n"
    "        CSV with the columns azimuth, tilt, rotation, worst_signal, usable,\n"
    "        margin, 180 rows, or --json. --out draws them as a rose: each azimuth\n"
    "        and its reverse in the diagram's green where usable, the rest paler\n"
    "        the worse, down to white, magnetic north in blue; a PNG of 800 x 1000\n"
    "        pixels (or --size), or one A4 page as a PDF. The usable azimuths are\n"
    "        summed up on standard error.\n"
    "sheet   the crew's mounting sheet: one page of PDF (A4, or --paper letter)\n"
    "        with plan's answer for the same lines (a site's headings, CSV lines,\n"
    "        or with --lines a GIS file's, each feature a line of the sheet), in\n"
    "        the same numbers: the date and the model, the site or the plan's\n"
    "        centre, where the field is taken, the field and the total field a\n"
    "        calibrated sensor should read there, the mounting as it is to be set,\n"
    "        usable or not in words, the sensor seen from the side and from\n"
    "        behind, the active-zone diagram of the first line with a spoke for\n"
    "        each line direction, the rose of the headings turned together, the\n"
    "        lines worst first and the warnings. Exit code 3 when the mounting is\n"
    "        not usable: the sheet is written and says so.\n"
    "map     a world map of the element (Miller projection, contours from the\n"
    "        model, the magnetic equator in red) as a PNG or a one-page PDF, by\n"
    "        default 436x284 pixels as the window program shows it; a larger\n"
    "        --size scales the whole map (PDF: one point a pixel). The window's\n"
    "        maps are its output for --year 2027.5.\n"
    "diagram the sensor's active zones as the window's \"Active Zones\" tab shows\n"
    "        them: a PNG of 436 x 284 pixels (or --size), or the printed form on one\n"
    "        A4 page as a PDF. Without --tilt and --rotation it draws the mounting\n"
    "        that solve recommends (an Orlan needs only --rotation).\n"
    "\n"
    "Tilt leans the sensor in the vertical plane of the line, a positive tilt\n"
    "putting its lower end ahead; rotation then turns the mounting about the\n"
    "line's direction, a positive rotation swinging the lower end to the right\n"
    "of the direction of travel.\n"
    "\n"
    "Longitudes east and latitudes north are positive; angles in decimal degrees,\n"
    "headings clockwise from true north, heights in km above the WGS-84\n"
    "ellipsoid (default 0), years as decimal years (default: this month, as the\n"
    "window program uses). Latitudes lie within -90..90; longitudes, headings,\n"
    "tilts and rotations within -360..360, in options and CSV rows alike. The\n"
    "model defaults to the WMM.COF and the solutions to the solutions.ini\n"
    "installed beside this program.\n"
    "\n"
    "--heading     plan: give it once for each line direction (lines, tie-lines,\n"
    "              other blocks); a heading and its reverse are the same line.\n"
    "--sensor      Generic (tilt and rotation) or Orlan (rotation only; its tilt\n"
    "              is reported as 0), in any letter case. signal's default: Generic.\n"
    "--ties        azimuths: each line has tie-lines across it, at azimuth + 90,\n"
    "              flown both ways, that the same mounting must serve.\n"
    "--min-angle   plan, azimuths, and diagram with --tilt and --rotation: the\n"
    "              sensor's dead-zone half-width, 0 to 45, default 15: a line is\n"
    "              usable when the field stays that far from the sensor axis and\n"
    "              from the plane across it both ways, a signal of\n"
    "              sin(2 x min-angle).\n"
    "--attitude    plan, sheet: the platform's attitudes on a line, PITCH,ROLL,YAW in\n"
    "              degrees, each a bound B (-B..B) or a range MIN:MAX: pitch nose\n"
    "              up, roll right side down, yaw (crab) nose right of the line\n"
    "              positive; -12:-4,5,10 for a multirotor 8 degrees nose-down.\n"
    "              Flown back, the platform takes the same attitudes about its own\n"
    "              nose. The mounting is the one whose worst signal over every\n"
    "              attitude of the box, its inside too, is best. A positive roll\n"
    "              swings the sensor's lower end left, against a positive rotation.\n"
    "--step        plan, sheet: the mount's resolution, degrees (a multiple of 0.1\n"
    "              up to 90): the best mounting among tilts and rotations that are\n"
    "              whole multiples of it; default 0.1. plan says what it costs\n"
    "              against the best on 0.1-degree steps.\n"
    "--lines       plan, sheet: the survey plan in a GIS file (see below).\n"
    "--layer       plan and sheet --lines: the layer to read; default: the first\n"
    "              that holds a line.\n"
    "--crs         plan and sheet --lines: the coordinate reference system of a\n"
    "              file that names none (a shapefile without its .prj, a CSV), as\n"
    "              PROJ reads it: EPSG:32635, WKT or a PROJ string.\n"
    "--out         map, diagram, azimuths: the picture; sheet: the PDF; plan\n"
    "              --lines: the plan written back. A new file, or a regular file,\n"
    "              replaced only once the whole file is written (else it stays as\n"
    "              it was). A symbolic link, a device or a FIFO is refused (exit\n"
    "              1), neither written through nor replaced: name the file itself.\n"
    "--paper       sheet: a4 (the default) or letter.\n"
    "--help        this text; --version: the version and the release's date.\n"
    "\n"
    "plan's output (text, or --json with these keys): declination, inclination,\n"
    "total_field; the mounting's tilt and rotation; worst_signal over every line\n"
    "both ways; usable (1 when every line is); margin, how far the field may turn\n"
    "(platform pitch and roll, model error) before the worst line reaches a dead\n"
    "zone, asin(worst_signal)/2 - min-angle degrees; lines, per heading:\n"
    "signal_forward, signal_reverse, usable; field_uncertainty, the angle (1\n"
    "sigma, degrees) within which the model's field direction is expected to lie\n"
    "at the site, from WMM2025's published uncertainties (null for another model;\n"
    "field_uncertainty_note says when the figures overstate the model's error, as\n"
    "for WMMHR-2025); attitude, the ranges of pitch, roll and yaw; step (null:\n"
    "0.1) and free, the mounting and worst signal on 0.1-degree steps; table, the\n"
    "tilt, rotation and worst_signal of the table's mounting for the first\n"
    "heading (null: none); warnings. Signals are the lowest over the attitudes.\n"
    "When the margin is smaller than field_uncertainty, a warning says so: the\n"
    "real field may put the lines in a dead zone.\n"
    "azimuths --json: declination, inclination, total_field, sensor, ties,\n"
    "min_angle; azimuths, a list of the CSV's rows as objects; usable_ranges,\n"
    "each from and to, clockwise, an azimuth and its reverse alike; warnings.\n"
    "\n"
    "CSV: a header names the columns, in any order and letter case; other columns\n"
    "are kept. Lines end in LF, CRLF or CR; quoted fields may hold commas and line\n"
    "breaks; lines of only spaces and tabs are skipped. A header separated by\n"
    "semicolons means semicolons between the fields and a decimal comma in the\n"
    "numbers, as spreadsheets write CSV under German and French locales; the\n"
    "output keeps that form. field --csv reads latitude and longitude, and year\n"
    "and height_km where given, and appends declination, inclination,\n"
    "total_field, horizontal.\n"
    "plan --csv reads survey lines, start_lon, start_lat, end_lon, end_lat, takes\n"
    "each at its midpoint with its true heading there on the geodesic of the\n"
    "WGS-84 ellipsoid through its ends (refused within 1 degree of antipodal\n"
    "ends, or a metre of a pole, where no heading can be known), evaluates the\n"
    "field there for --year (a line longer than 10 km: at each of its pieces,\n"
    "as plan --lines cuts it, its signals the worst over them), finds one\n"
    "mounting for all, and appends heading, signal_forward, signal_reverse,\n"
    "usable and the plan's tilt, rotation, worst_signal, margin, and the line's\n"
    "field_uncertainty (the largest over its pieces; empty for a model without\n"
    "one), with headings from 0 up to 360, and sums up on standard error: lines\n"
    "read, mounting, worst signal, usable or not, the attitudes and what the\n"
    "steps cost, and how many lines have a margin smaller than their\n"
    "field_uncertainty. Both append a last column, warning; signal\n"
    "writes the columns bearing, signal and warning.\n"
    "\n"
    "plan --lines reads a survey plan as a GIS program drew it: GeoPackage,\n"
    "shapefile, GeoJSON, KML, KMZ, GPX routes and tracks, CSV with a WKT column,\n"
    "or anything else GDAL reads as vectors, in any coordinate reference system\n"
    "(taken to WGS 84 through PROJ). Every segment between two vertices of a\n"
    "line is a survey line, taken at its midpoint with its true heading there on\n"
    "the geodesic; a segment longer than 10 km is cut into pieces along which the\n"
    "heading turns by less than half a degree. Points, polygons and zero-length\n"
    "segments are skipped and counted. It prints the mounting, the worst line by\n"
    "name and how many lines are usable; --json gives plan's keys, with the field\n"
    "(and field_uncertainty) at the plan's centre (the middle of its extent),\n"
    "lines one per segment with\n"
    "its fid, and features (fid, name, segments, sig_fwd, sig_rev, usable: the\n"
    "worst over its segments each way) and skipped. --out writes every feature\n"
    "back with its attributes and geometry, in the file's CRS, as .gpkg, .shp,\n"
    ".geojson, .kml (WGS 84) or .csv (WKT, with a .prj), and adds the fields\n"
    "heading (true, of its longest segment), grid_hdg (the same in the grid of a\n"
    "projected CRS), sig_fwd, sig_rev, usable, decl, incl, total_nt (at its first\n"
    "segment's midpoint), mnt_tilt, mnt_rot and warning; a field of one of these\n"
    "names in the input is replaced. A GeoPackage keeps the mounting, the model,\n"
    "the date, the attitudes and the steps in its layer's metadata, a GeoJSON\n"
    "file the first three in its description.\n"
    "\n"
    "The model is made for its epoch and the five years after (WMM.COF: 2025.0\n"
    "to 2030.0) and for heights of -1 to 850 km. Near the magnetic poles, where\n"
    "the horizontal field is below 6000 nT (its caution zone) or 2000 nT (its\n"
    "blackout zone), its declination, and with it magnetic headings and the\n"
    "recommended mounting, are unreliable (at the model's heights; beyond them\n"
    "only the height is warned of). tylo-plan computes there all the same and\n"
    "warns: one line on standard error, a \"warnings\" list in JSON, the warning\n"
    "column in CSV. map and diagram with a model of a degree above 12 (a\n"
    "high-resolution model) say how long the picture takes.\n"
    "\n"
    "Exit codes: 0 done; 1 a data file (model, solutions) cannot be read or the\n"
    "output cannot be written; 2 bad arguments, a bad CSV row or a GIS file that\n"
    "gives no plan (a damaged file, no lines, no CRS, a coordinate PROJ cannot\n"
    "take to WGS 84); 3 no answer a script may take, the output still written\n"
    "where there is a mounting: solve and diagram when the table has none for\n"
    "the line or marks its mounting not usable, diagram --tilt --rotation when\n"
    "the line's signal either way is below sin(2 x min-angle), plan when no\n"
    "mounting keeps every line usable (sheet too, its page still written),\n"
    "azimuths when no azimuth is; 130 (plan) stopped by Ctrl-C, nothing more\n"
    "written.\n"
    "\n"
    "Examples:\n"
    "  tylo-plan field --lon -122.4 --lat 37.8 --json\n"
    "  tylo-plan plan --lon 11.6 --lat 48.1 --sensor Generic --heading 0 --heading 90\n"
    "  tylo-plan plan --csv --sensor Orlan < lines.csv > plan.csv\n"
    "  tylo-plan plan --lines survey.gpkg --sensor Generic --out checked.gpkg\n"
    "  tylo-plan azimuths --lon 78 --lat 10 --sensor Orlan --ties --out rose.png\n"
    "  tylo-plan sheet --lines survey.gpkg --sensor Generic --out sheet.pdf\n";

// map, diagram and the rose: tylo-plan-draw beside this program, with the same
// arguments, input and output.
int RunDrawingCommand(int, char** argv)
{
    RunHelperProgram("tylo-plan-draw", argv);
}

// sheet: a page, drawn by tylo-plan-draw; of a plan in a GIS file, by
// tylo-plan-gis, which reads the file.
int RunSheet(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i)
        for (const char* option : {"--lines", "--layer", "--crs"}) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                RunHelperProgram("tylo-plan-gis", argv);
        }
    return RunDrawingCommand(argc, argv);
}

// azimuths: its rose is a picture (--out), drawn by tylo-plan-draw; its
// numbers are answered here.
int RunAzimuths(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0 || std::strncmp(argv[i], "--out=", 6) == 0)
            return RunDrawingCommand(argc, argv);
    return RunAzimuthsCommand(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, kUsage,
                      {{"field", RunFieldCommand},
                       {"solve", RunSolveCommand},
                       {"signal", RunSignalCommand},
                       {"plan", RunPlanCommand},
                       {"azimuths", RunAzimuths},
                       {"map", RunDrawingCommand},
                       {"diagram", RunDrawingCommand},
                       {"sheet", RunSheet}});
}
