#pragma once
// tylo-plan's commands, one file each. Each takes main's argc and argv
// (argv[1] is the command's name) and returns the exit code; bad arguments
// raise UsageError, unreadable data or lost output DataError
// (plan/PlanOptions.h).

#include <vector>

int RunFieldCommand(int argc, char** argv);
int RunSolveCommand(int argc, char** argv);
int RunSignalCommand(int argc, char** argv);
int RunPlanCommand(int argc, char** argv);
// azimuths without --out: its CSV or JSON.
int RunAzimuthsCommand(int argc, char** argv);

// The picture commands, in tylo-plan-draw (builds with the GUI).
int RunMapCommand(int argc, char** argv);
int RunDiagramCommand(int argc, char** argv);
// azimuths --out: its rose.
int RunAzimuthRoseCommand(int argc, char** argv);
// The crew's mounting sheet.
int RunSheetCommand(int argc, char** argv);

// plan with a GIS file of lines (--lines, --out), in tylo-plan-gis.
int RunPlanLinesCommand(int argc, char** argv);
// sheet --lines: the sheet of a plan in a GIS file, in tylo-plan-gis (built
// with the GUI).
int RunSheetLinesCommand(int argc, char** argv);

// Runs the helper program of that name beside this one in place of this
// process, with the same arguments, input and output: tylo-plan-draw and
// tylo-plan-gis, which load libraries the other commands do without.
// Returns only by raising DataError when it cannot.
[[noreturn]] void RunHelperProgram(const char* name, char** argv);

// A command of a tylo-plan program: the name it is called by, and its run.
struct Command
{
    const char* name;
    int (*run)(int argc, char** argv);
};

// The whole main of a tylo-plan program: --help anywhere writes usage,
// --version anywhere the version; else the command argv[1] names runs. An error ends it with one line on standard
// error, "tylo-plan: ...", and its exit code; the output is checked to its
// close, so that a command succeeds only when everything it wrote arrived.
int RunProgram(int argc, char** argv, const char* usage, const std::vector<Command>& commands);
