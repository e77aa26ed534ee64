// tylo-plan: the field at survey sites, the recommended sensor mounting,
// the sensor's signal around the compass and world maps of the field, from
// the command line. The same core as the window program computes everything;
// each command is one file (plan/*Command.cpp) on top of the shared options,
// CSV and JSON helpers.
//
// Exit codes: 0 done, 1 a data file (model, solutions) cannot be read or an
// output file cannot be written, 2 bad arguments or a bad CSV row, 3 no
// solution found.

#include "plan/Commands.h"
#include "plan/PlanOptions.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage:\n"
    "  tylo-plan field --lon DEG --lat DEG [--year YEAR] [--height KM] [--model FILE] [--json]\n"
    "  tylo-plan field --csv [--model FILE] < in.csv > out.csv\n"
    "  tylo-plan solve --lon DEG --lat DEG --heading DEG --sensor Generic|Orlan\n"
    "                  [--year YEAR] [--model FILE] [--solutions FILE] [--json]\n"
    "  tylo-plan signal --lon DEG --lat DEG --tilt DEG --rotation DEG [--sensor Generic|Orlan]\n"
    "                   [--year YEAR] [--model FILE]\n"
#ifdef TYLO_PLAN_PICTURES
    "  tylo-plan map --element inclination|total|declination [--year YEAR]\n"
    "                [--size WxH] [--model FILE] --out FILE.png|FILE.pdf\n"
#endif
    "\n"
    "Longitudes east and latitudes north are positive; angles in decimal degrees,\n"
    "heights in km above the WGS-84 ellipsoid, years as decimal years (default:\n"
    "this month, as the window program uses). The model defaults to the WMM.COF\n"
    "and the solutions to the solutions.ini installed beside this program.\n"
    "\n"
    "field --csv reads a header naming latitude and longitude and optionally year\n"
    "and height_km, in any order, and writes each row with declination,\n"
    "inclination, total_field and horizontal appended.\n"
#ifdef TYLO_PLAN_PICTURES
    "\n"
    "map draws a world map of the element (Miller projection, contours from the\n"
    "model, the magnetic equator in red) as a PNG or a one-page PDF, by default\n"
    "436x284 pixels as the window program shows it; a larger --size scales the\n"
    "whole map (PDF: one point a pixel). The window's maps are its output for 2027.5.\n"
#endif
    ;

#ifdef TYLO_PLAN_PICTURES
const char kCommands[] = "field, solve, signal or map";
#else
const char kCommands[] = "field, solve or signal";
#endif

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    try {
        if (command == "field")
            return RunFieldCommand(argc, argv);
        if (command == "solve")
            return RunSolveCommand(argc, argv);
        if (command == "signal")
            return RunSignalCommand(argc, argv);
#ifdef TYLO_PLAN_PICTURES
        if (command == "map")
            return RunMapCommand(argc, argv);
#endif
        Fail(command.empty() ? std::string("missing command (") + kCommands + "); --help shows the usage"
                             : "unknown command \"" + command + "\"; --help shows the usage");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return kExitUsage;
    } catch (const DataError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return kExitDataError;
    }
}
