#include "plan/PlanMounting.h"

#include "core/common/NumberText.h"

#include <cstdio>

MountingChoice FreeMounting(int sensorType, const std::vector<SurveyLine>& lines, const MountingLattice& lattice,
                            const SearchProgress& progress)
{
    MountingLattice free;
    free.attitude = lattice.attitude;
    return FindBestMounting(sensorType, lines, free, progress);
}

std::string StepCostText(const MountingChoice& stepped, const MountingChoice& free)
{
    return FormatC("worst signal %.3f against %.3f free at tilt %.1f, rotation %.1f", stepped.worstSignal,
                   free.worstSignal, free.mounting.tilt, free.mounting.rotation);
}

std::string AttitudeRangesText(const AttitudeBox& box)
{
    return FormatC("pitch %g..%g, roll %g..%g, yaw %g..%g deg", box.pitch.min, box.pitch.max, box.roll.min,
                   box.roll.max, box.yaw.min, box.yaw.max);
}

Json AttitudeJson(const AttitudeBox& box)
{
    Json json;
    json["pitch"] = {box.pitch.min, box.pitch.max};
    json["roll"] = {box.roll.min, box.roll.max};
    json["yaw"] = {box.yaw.min, box.yaw.max};
    return json;
}

bool SweepSpeaksFor(const MountingLattice& lattice)
{
    const MountingLattice free;
    return lattice.attitude.Level() && lattice.step == free.step;
}

void NoteLevelSweep()
{
    std::fprintf(stderr, "tylo-plan: which way the lines would be served is judged in level flight on 0.1-degree "
                         "steps (tylo-plan azimuths), not over --attitude or on --step\n");
}

std::string UncertaintyWarning(double margin, double uncertainty, const char* where)
{
    if (!(margin >= 0 && margin < uncertainty))
        return {};
    return FormatC("the margin, %.2f deg, is smaller than the model's uncertainty at %s, %.2f deg "
                   "(1 sigma): the real field may put the lines nearer the dead zones, or inside them",
                   margin, where, uncertainty);
}

std::string RobustnessLines(const MountingLattice& lattice, bool stepped, const MountingChoice& chosen,
                            const MountingChoice& free, const std::optional<FieldUncertaintyOf>& uncertainty,
                            const char* where)
{
    std::string text;
    if (!lattice.attitude.Level())
        text += "attitude      " + AttitudeRangesText(lattice.attitude) + "\n";
    if (stepped)
        text += FormatC("step          %g deg: ", lattice.step) + StepCostText(chosen, free) + "\n";
    if (uncertainty)
        text += FormatC("uncertainty   %.2f deg%s (1 sigma%s%s)\n", uncertainty->angle, where,
                        uncertainty->overstated ? ", " : "", uncertainty->overstated ? kOverstatedNote : "");
    return text;
}
