#pragma once
// A survey plan's GIS file as tylo-plan's commands read it (plan --lines,
// sheet --lines): the file through ReadPlanLines with --layer and --crs, its
// reader's warnings and refusals as one-line messages, and the segment a
// feature's heading is given for.

#include "gis/PlanLines.h"
#include "plan/PlanOptions.h"
#include "plan/PlanProgress.h"

#include <string>

// Reads the plan at path, showing how many lines are read and stopping at
// Ctrl-C (CheckInterrupt); its warnings go to standard error, a file that
// gives no plan fails as a bad argument naming it.
PlanLines ReadLines(const Options& options, const std::string& path, Progress& progress);
