// Helpers shared by the curve dump tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/curves/KrxCurve.h"

namespace DumpTestSupport {

// Replaces the first occurrence of `from` (which must be there).
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Two space curves agree in points and first derivatives at `steps` + 1
// parameters spread over the first one's domain.
inline void ExpectSameSpaceCurve(const KrxCurve& a, const KrxCurve& b, int steps = 10) {
    for (int i = 0; i <= steps; ++i) {
        const double t =
            a.GetStartParameter() + static_cast<double>(i) / steps * (a.GetEndParameter() - a.GetStartParameter());
        double pa[3], da[3], pb[3], db[3];
        a.Evaluate(t, pa, da);
        b.Evaluate(t, pb, db);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pa[k], pb[k], 1e-12);
            EXPECT_NEAR(da[k], db[k], 1e-10);
        }
    }
}

}  // namespace DumpTestSupport
