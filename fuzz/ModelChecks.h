#pragma once
// What both coefficient readers promise, checked on every fuzz input: a
// refusal names its reason; an accepted model has a degree within the
// limit, tables of its size and only finite numbers.
#include "core/field/wmmlib/geomagnetismlibrary.h"

#include <cmath>
#include <string>
#include <vector>

inline void CheckReaderResult(bool read, const MagneticModel& model, const std::string& why)
{
    if (!read) {
        if (why.empty())
            __builtin_trap();
        return;
    }
    if (model.nMax < 1 || model.nMax > kMaxModelDegree || !std::isfinite(model.epoch))
        __builtin_trap();
    const std::size_t terms = static_cast<std::size_t>(model.nMax + 1) * (model.nMax + 2) / 2;
    for (const std::vector<double>* table : {&model.g, &model.h, &model.gDot, &model.hDot}) {
        if (table->size() != terms)
            __builtin_trap();
        for (double value : *table)
            if (!std::isfinite(value))
                __builtin_trap();
    }
}
