// The comparison of a screenshot's text with its golden the end-to-end runs
// make: the same lines and words, numbers equal within 1e-6 (relative above
// 1), so that the last bits of a computed coordinate do not count.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/ui/zh_macro.h"
#include "testing/e2e/E2eRun.h"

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

// The screenshots' texts (<name>.txt in the shots folder) against their
// goldens (<name>.txt in the goldens folder), each difference a fault, its
// actual text kept as <name>.actual.txt in the out folder. New goldens only
// by hand: with ORVANE_UPDATE_GOLDENS set (scripts/update-goldens.sh sets
// it) the texts are written as the goldens instead.
inline void E2eCheckTextGoldens(const std::vector<std::string>& names, const std::filesystem::path& shots,
                                const std::filesystem::path& goldens, const std::filesystem::path& out,
                                E2eReport& report)
{
    namespace fs = std::filesystem;
    const bool update = std::getenv("ORVANE_UPDATE_GOLDENS") != nullptr;
    for (const std::string& name : names) {
        const fs::path shot = shots / (name + ".txt");
        const fs::path golden = goldens / (name + ".txt");
        const std::string actual = E2eReadFile(shot);
        report.Check(!actual.empty(), "no screenshot " + name);
        if (update) {
            fs::create_directories(golden.parent_path());
            std::ofstream(golden, std::ios::binary) << actual;
            continue;
        }
        const std::string difference = E2eGoldenTextDifference(actual, E2eReadFile(golden));
        if (!difference.empty()) {
            fs::create_directories(out);
            const fs::path kept = out / (name + ".actual.txt");
            std::ofstream(kept, std::ios::binary) << actual;
            report.Check(false, name + " differs from " + golden.string() + " at " + difference + "; the actual text is " +
                                    kept.string());
        }
    }
}

}  // namespace orvane_e2e
