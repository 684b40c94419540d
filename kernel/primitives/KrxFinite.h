// Whether a run of numbers holds no NaN and no infinity: the check every
// reader and solver makes before it trusts its input or hands out a result.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

inline bool KrxAllFinite(const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

// A count of zero or less holds nothing to check.
inline bool KrxAllFinite(const double* values, int count) {
    return count <= 0 || KrxAllFinite(values, static_cast<std::size_t>(count));
}

inline bool KrxAllFinite(const std::vector<double>& values) { return KrxAllFinite(values.data(), values.size()); }
