// tylo-plan: the field at survey sites, the recommended sensor mounting and
// the sensor's signal around the compass, from the command line. The same
// core as the window program computes everything; each command is one file
// (plan/*Command.cpp) on top of the shared options, CSV and JSON helpers.
//
// Exit codes: 0 done, 1 a data file (model, solutions) cannot be read,
// 2 bad arguments or a bad CSV row, 3 no solution found.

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
    "  tylo-plan diagram --lon DEG --lat DEG --heading DEG --sensor Generic|Orlan\n"
    "                    [--tilt DEG --rotation DEG] [--year YEAR] [--model FILE]\n"
    "                    [--solutions FILE] --out FILE.png|FILE.pdf [--size WxH]\n"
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
    "diagram draws the sensor's active zones as the window's \"Active Zones\" tab\n"
    "shows them: a PNG of 436 x 284 pixels (or --size), or the printed form on one\n"
    "A4 page as a PDF. Without --tilt and --rotation it draws the mounting that\n"
    "solve recommends (an Orlan needs only --rotation).\n"
#endif
    ;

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
        if (command == "diagram")
            return RunDiagramCommand(argc, argv);
#endif
        Fail(command.empty() ? "missing command (field, solve or signal); --help shows the usage"
                             : "unknown command \"" + command + "\"; --help shows the usage");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return kExitUsage;
    } catch (const DataError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return kExitDataError;
    }
}
