#pragma once
// tylo-plan's commands, one file each. Each takes main's argc and argv
// (argv[1] is the command's name) and returns the exit code; bad arguments
// raise UsageError, unreadable data DataError (plan/PlanOptions.h).

int RunFieldCommand(int argc, char** argv);
int RunSolveCommand(int argc, char** argv);
int RunSignalCommand(int argc, char** argv);

// The picture commands, in builds with the GUI (TYLO_PLAN_PICTURES).
int RunMapCommand(int argc, char** argv);
