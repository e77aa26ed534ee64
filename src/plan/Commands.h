#pragma once
// tylo-plan's commands, one file each. Each takes main's argc and argv
// (argv[1] is the command's name) and returns the exit code; bad arguments
// raise UsageError, unreadable data DataError (plan/PlanOptions.h).

int RunFieldCommand(int argc, char** argv);
int RunSolveCommand(int argc, char** argv);
int RunSignalCommand(int argc, char** argv);
// Picture commands: only in builds with the GUI layer (TYLO_PLAN_PICTURES).
// They check their arguments first and start Qt's GUI layer
// (RunWithGuiApplication, plan/PlanGui.h) only to draw.
int RunDiagramCommand(int argc, char** argv);
