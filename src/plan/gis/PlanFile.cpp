#include "plan/gis/PlanFile.h"

#include <cstdio>

PlanLines ReadLines(const Options& options, const std::string& path, Progress& progress)
{
    PlanReadOptions read;
    read.layer = options.Text("--layer").value_or("");
    read.crs = options.Text("--crs").value_or("");
    PlanLines plan;
    PlanReadError error;
    std::vector<std::string> warnings;
    bool ok = false;
    {
        // Reading makes nothing: where GDAL waits beyond every check,
        // Ctrl-C ends the program all the same.
        const EndOnInterrupt endOnInterrupt;
        ok = ReadPlanLines(
            path, read, plan, error, &warnings,
            [&](long lines) {
                CheckInterrupt();
                progress.LinesRead(lines);
            },
            InterruptPressed);
    }
    progress.Clear();
    if (!ok && error.failure == PlanReadFailure::Cancelled)
        CheckInterrupt();
    for (const std::string& w : warnings)
        std::fprintf(stderr, "tylo-plan: warning: %s: %s\n", path.c_str(), w.c_str());
    if (ok)
        return plan;
    switch (error.failure) {
    case PlanReadFailure::NoCrs:
        Fail(path + " has " + error.message + "; name it with --crs");
    case PlanReadFailure::CrsDiffers:
        Fail(path + ": " + error.message + "; leave out --crs, which is for a file without one");
    default:
        Fail(path + ": " + error.message);
    }
}
