// tylo-plan-draw: tylo-plan's picture commands, which draw with Qt's GUI
// layer (tylo_draw). tylo-plan runs this program for them with the same
// arguments, input and output, so that its other commands start without
// loading Qt.

#include "plan/Commands.h"

namespace {

const char kUsage[] = "tylo-plan-draw runs tylo-plan's picture commands for it; see tylo-plan --help.\n";

} // namespace

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, kUsage, {{"map", RunMapCommand}, {"diagram", RunDiagramCommand}, {"azimuths", RunAzimuthRoseCommand},
                                              {"sheet", RunSheetCommand}});
}
