// The comparison of a screenshot's text with its golden the end-to-end runs
// make: the same lines and words, numbers equal within 1e-6 (relative above
// 1), so that the last bits of a computed coordinate do not count.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/host/ui/zh_macro.h"

namespace orvane_e2e {

// The first difference, empty when none.
inline std::string E2eGoldenTextDifference(const std::string& actual, const std::string& golden)
{
    std::istringstream a(actual), g(golden);
    std::string la, lg;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreG = static_cast<bool>(std::getline(g, lg));
        if (!moreA && !moreG) return std::string();
        if (moreA != moreG) return "line " + std::to_string(line) + ": one text ends before the other";
        if (la == lg) continue;
        std::istringstream wa(la), wg(lg);
        std::string x, y;
        for (;;) {
            const bool gotX = static_cast<bool>(wa >> x);
            const bool gotY = static_cast<bool>(wg >> y);
            if (!gotX && !gotY) break;
            if (gotX != gotY) return "line " + std::to_string(line) + ": a different number of words";
            if (x == y) continue;
            double u = 0.0, v = 0.0;
            if (zh::ParseMacroNumber(x, u) && zh::ParseMacroNumber(y, v) &&
                std::fabs(u - v) <= 1e-6 * std::max(1.0, std::max(std::fabs(u), std::fabs(v)))) {
                continue;
            }
            return "line " + std::to_string(line) + ": \"" + x.substr(0, 60) + "\" against \"" + y.substr(0, 60) + "\"";
        }
    }
}

}  // namespace orvane_e2e
