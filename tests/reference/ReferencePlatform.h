#pragma once
// A platform turned by its attitude, worked out here on its own to check the
// program's platform rotation and its signal over a range of attitudes
// against: the platform's own axes turned one after the other about the
// axes as they stand (yaw about down, then pitch about the new right, then
// roll about the new forward), each by Rodrigues' formula, and the mounted
// axis put together from the turned axes.

#include "reference/ReferenceSignal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace reference {

struct Axes
{
    PlatformVector forward{1, 0, 0}, right{0, 1, 0}, down{0, 0, 1};
};

// v turned by angle (degrees) about the unit axis k, right-handed.
inline PlatformVector Turn(const PlatformVector& v, const PlatformVector& k, double angle)
{
    const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
    const PlatformVector cross{k.right * v.down - k.down * v.right, k.down * v.forward - k.forward * v.down,
                               k.forward * v.right - k.right * v.forward};
    const double along = (k.forward * v.forward + k.right * v.right + k.down * v.down) * (1 - c);
    return {v.forward * c + cross.forward * s + k.forward * along, v.right * c + cross.right * s + k.right * along,
            v.down * c + cross.down * s + k.down * along};
}

// The platform's axes in the level line frame at the attitude: nose right
// by yaw, nose up by pitch, right side down by roll.
inline Axes PlatformAxes(double pitch, double roll, double yaw)
{
    Axes a;
    a.forward = Turn(a.forward, a.down, yaw);
    a.right = Turn(a.right, a.down, yaw);
    // Nose up: about the right axis, turning forward towards up (-down).
    a.forward = Turn(a.forward, a.right, pitch);
    a.down = Turn(a.down, a.right, pitch);
    // Right side down: about the forward axis, turning right towards down.
    a.right = Turn(a.right, a.forward, roll);
    a.down = Turn(a.down, a.forward, roll);
    return a;
}

// A vector given on the platform, in the level line frame.
inline PlatformVector OnPlatform(const PlatformVector& v, const Axes& a)
{
    return {v.forward * a.forward.forward + v.right * a.right.forward + v.down * a.down.forward,
            v.forward * a.forward.right + v.right * a.right.right + v.down * a.down.right,
            v.forward * a.forward.down + v.right * a.right.down + v.down * a.down.down};
}

struct Range
{
    double min, max;
};

// The values from min to max every `step` at most, both ends included.
inline std::vector<double> Steps(const Range& r, double step)
{
    const int n = std::max(1, static_cast<int>(std::ceil((r.max - r.min) / step - 1e-9)));
    std::vector<double> out;
    for (int i = 0; i <= n; ++i)
        out.push_back(r.min + (r.max - r.min) * i / n);
    if (r.max == r.min)
        out.resize(1);
    return out;
}

// The lowest signal of the mounted axis in the field (in the level line
// frame) at every attitude of a grid over the ranges, `step` apart at most,
// and where it is lowest.
struct GridLowest
{
    double signal = 2;
    double pitch = 0, roll = 0, yaw = 0;
};

inline GridLowest LowestOnGrid(const PlatformVector& field, const PlatformVector& axis, const Range& pitch,
                               const Range& roll, const Range& yaw, double step)
{
    GridLowest low;
    for (double p : Steps(pitch, step))
        for (double r : Steps(roll, step))
            for (double y : Steps(yaw, step)) {
                const PlatformVector a = OnPlatform(axis, PlatformAxes(p, r, y));
                const double s =
                    SignalOfCosine(a.forward * field.forward + a.right * field.right + a.down * field.down);
                if (s < low.signal)
                    low = {s, p, r, y};
            }
    return low;
}

// The same, a coarse grid first and then a fine one around its lowest.
inline double LowestSignal(const PlatformVector& field, const PlatformVector& axis, const Range& pitch,
                           const Range& roll, const Range& yaw)
{
    const GridLowest coarse = LowestOnGrid(field, axis, pitch, roll, yaw, 1.0);
    const auto near = [](const Range& r, double at) {
        return Range{std::max(r.min, at - 1.0), std::min(r.max, at + 1.0)};
    };
    const GridLowest fine = LowestOnGrid(field, axis, near(pitch, coarse.pitch), near(roll, coarse.roll),
                                         near(yaw, coarse.yaw), 0.02);
    return std::min(coarse.signal, fine.signal);
}

} // namespace reference
