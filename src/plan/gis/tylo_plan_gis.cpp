// tylo-plan-gis: tylo-plan's plan command for survey plans in GIS files
// (--lines, --out), which reads and writes them through GDAL (gis/).
// tylo-plan runs this program for it with the same arguments, input and
// output, so that its other commands start without loading GDAL's hundred
// libraries.

#include "plan/Commands.h"

namespace {

const char kUsage[] = "tylo-plan-gis runs tylo-plan plan --lines and sheet --lines for it; see tylo-plan --help.\n";

} // namespace

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, kUsage,
                      {{"plan", RunPlanLinesCommand},
#if TYLO_PLAN_GIS_SHEET
                       {"sheet", RunSheetLinesCommand},
#endif
                      });
}
