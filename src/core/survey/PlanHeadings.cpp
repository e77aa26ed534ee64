#include "core/survey/PlanHeadings.h"

#include <array>
#include <cmath>

int HeadingAxis(double heading)
{
    const long degrees = std::lround(std::fmod(heading, 180.0)) % 180;
    return static_cast<int>(degrees < 0 ? degrees + 180 : degrees);
}

std::vector<PlanAxis> PlanAxes(const std::vector<LineMidpoint>& lines)
{
    std::array<double, 180> length{};
    std::array<bool, 180> used{};
    for (const LineMidpoint& line : lines) {
        const int axis = HeadingAxis(line.heading);
        length[static_cast<std::size_t>(axis)] += line.length;
        used[static_cast<std::size_t>(axis)] = true;
    }
    std::vector<PlanAxis> axes;
    for (int d = 0; d < 180; ++d)
        if (used[static_cast<std::size_t>(d)])
            axes.push_back({d, length[static_cast<std::size_t>(d)]});
    return axes;
}

bool LongestAxis(const std::vector<PlanAxis>& axes, PlanAxis& axis)
{
    const PlanAxis* longest = nullptr;
    for (const PlanAxis& a : axes)
        if (!longest || a.length > longest->length)
            longest = &a;
    if (!longest)
        return false;
    axis = *longest;
    return true;
}
