/*
 * Carries text to the readers under test and supplies the targets' checks and sample parameters.
 * ReadFromFile in the header calls WriteScratch and then opens ScratchPath. The path is fixed on
 * first use and each write replaces the last text, so calls within one process must not overlap.
 */
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unistd.h>

namespace OrvaneFuzz {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

std::string Input(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
        return base + "/orvane-fuzz-" + std::to_string(static_cast<long>(getpid())) + ".txt";
    }();
    return path;
}

void WriteScratch(const std::string& text) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    Require(file != nullptr, "scratch file cannot be written");
    // The close is tested first below, so the file is closed even after a short write, and
    // buffered bytes that fail to flush are noticed.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    Require(std::fclose(file) == 0 && written, "scratch file not written");
}

bool LineBelowItsDigits(const KrxCurve& curve) {
    if (curve.GetKind() != KrxCurve::kLine) {
        return false;
    }
    const KrxLine& line = static_cast<const KrxLine&>(curve);
    const Krx3DPoint origin(0.0, 0.0, 0.0);
    const double scale = line.GetStartPoint().DistanceTo(origin) + line.GetEndPoint().DistanceTo(origin);
    // With both end points 1000 from the origin, scale is 2000 and an end parameter up to 2e-7
    // counts as too short.
    return line.GetEndParameter() <= 1e-10 * scale;
}

std::vector<double> Parameters(double a, double b) {
    const double l = b - a;
    // For [0, 1] the outer points are -0.101, 1.101, -1000 and 1001. The fixed 1e-3 keeps the near
    // ones outside even when a equals b.
    std::vector<double> t = {a, b, a + 0.25 * l, a + 0.5 * l, a + 0.75 * l, a - 0.1 * l - 1e-3, b + 0.1 * l + 1e-3,
                             a - 1e3, b + 1e3, std::numeric_limits<double>::quiet_NaN()};
    for (double& x : t) {
        // Finite ends can still overflow: from -1e308 to 1e308 the length is infinite, and so are
        // the points built from it. They fall back to a, while NaN passes this test and stays in
        // the list.
        if (std::isinf(x)) {
            x = a;
        }
    }
    return t;
}

void EvaluateAndProject(KrxCurve& curve) {
    for (double t : Parameters(curve.GetStartParameter(), curve.GetEndParameter())) {
        double p[3];
        double d1[3];
        double d2[3];
        double d3[3];
        curve.Evaluate(t, p, d1, d2, d3);
        Krx3DPoint foot(p);
        double u = t;
        (void)curve.ClosestParameter(foot, u);
    }
}

}  // namespace OrvaneFuzz
