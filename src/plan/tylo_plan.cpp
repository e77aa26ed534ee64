// tylo-plan: the field at survey sites, the recommended sensor mounting, the
// sensor's signal around the compass and one mounting for a whole survey
// plan, from the command line. The same core as the window program computes
// everything; each command is one file (plan/*Command.cpp) on top of the
// shared options, CSV, JSON and warning helpers.
//
// The picture commands (map, diagram) draw with Qt's GUI layer and live in a
// program of their own, tylo-plan-draw, that this one runs for them: loading
// Qt would cost the other commands most of their time.

#include "plan/Commands.h"
#include "plan/PlanOptions.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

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
    "                 [--year YEAR] [--model FILE] [--solutions FILE] [--json]\n"
    "  tylo-plan plan --csv --sensor Generic|Orlan [--min-angle DEG]\n"
    "                 [--year YEAR] [--model FILE] < lines.csv > out.csv\n"
    "  tylo-plan diagram --lon DEG --lat DEG --heading DEG --sensor Generic|Orlan\n"
    "                    [--tilt DEG --rotation DEG [--min-angle DEG]] [--year YEAR]\n"
    "                    [--model FILE] [--solutions FILE] --out FILE.png|FILE.pdf\n"
    "                    [--size WxH]\n"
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
    "        always. A plan that takes more than a second shows how far it has\n"
    "        come on a terminal; Ctrl-C stops it at once, nothing written.\n"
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
    "--min-angle   plan, and diagram with --tilt and --rotation: the sensor's\n"
    "              dead-zone half-width, 0 to 45, default 15: a line is usable when\n"
    "              the field stays that far from the sensor axis and from the plane\n"
    "              across it both ways, a signal of sin(2 x min-angle).\n"
    "--out         map, diagram: a new file, or a regular file, replaced only once\n"
    "              the whole picture is written (else it stays as it was). A\n"
    "              symbolic link, a device or a FIFO is refused (exit 1), neither\n"
    "              written through nor replaced: name the file itself.\n"
    "--help        this text; --version: the version and the release's date.\n"
    "\n"
    "plan's output (text, or --json with these keys): declination, inclination,\n"
    "total_field; the mounting's tilt and rotation; worst_signal over every line\n"
    "both ways; usable (1 when every line is); margin, how far the field may turn\n"
    "(platform pitch and roll, model error) before the worst line reaches a dead\n"
    "zone, asin(worst_signal)/2 - min-angle degrees; lines, per heading:\n"
    "signal_forward, signal_reverse, usable; table, the tilt, rotation and\n"
    "worst_signal of the table's mounting for the first heading (null: none).\n"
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
    "each at its midpoint with its true heading there on the great circle through\n"
    "its ends (refused within 0.01 degree of antipodal ends, or a metre of a\n"
    "pole, where no heading can be known), evaluates the field there for --year,\n"
    "finds one mounting for all, and appends heading, signal_forward,\n"
    "signal_reverse, usable and the plan's tilt, rotation, worst_signal, margin,\n"
    "with headings from 0 up to 360, and sums up on standard error: lines read,\n"
    "mounting, worst signal, usable or not. Both append a last column, warning;\n"
    "signal writes the columns bearing, signal and warning.\n"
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
    "output cannot be written; 2 bad arguments or a bad CSV row; 3 no answer a\n"
    "script may take, the output still written where there is a mounting:\n"
    "solve and diagram when the table has none for the line or marks its\n"
    "mounting not usable, diagram --tilt --rotation when the line's signal\n"
    "either way is below sin(2 x min-angle), plan when no mounting keeps every\n"
    "line usable; 130 (plan) stopped by Ctrl-C, nothing more written.\n"
    "\n"
    "Examples:\n"
    "  tylo-plan field --lon -122.4 --lat 37.8 --json\n"
    "  tylo-plan plan --lon 11.6 --lat 48.1 --sensor Generic --heading 0 --heading 90\n"
    "  tylo-plan plan --csv --sensor Orlan < lines.csv > plan.csv\n";

// map and diagram: tylo-plan-draw beside this program, with the same
// arguments, input and output.
int RunDrawingCommand(int, char** argv)
{
    const std::string helper = ProgramFolder() + "/tylo-plan-draw";
    execv(helper.c_str(), argv);
    throw DataError{"cannot run " + helper + ": " + std::strerror(errno)};
}

} // namespace

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, kUsage,
                      {{"field", RunFieldCommand},
                       {"solve", RunSolveCommand},
                       {"signal", RunSignalCommand},
                       {"plan", RunPlanCommand},
                       {"map", RunDrawingCommand},
                       {"diagram", RunDrawingCommand}});
}
