// Fuzz target: the curve on surface's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxNurbsPCurve.h"

#include <cmath>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KrxNurbsPCurve curve;
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return curve.Read(f, true); })) {
        return 0;
    }
    for (double t : Parameters(curve.GetStartParameter(), curve.GetEndParameter())) {
        double p[3];
        double d1[3];
        double d2[3];
        double d3[3];
        curve.Evaluate(t, p, d1, d2, d3);
        // A NaN parameter must show in all three coordinates, so that it cannot pass for a real
        // point. This has to come before the frame call below, which is handed the same p and
        // derivative arrays.
        if (std::isnan(t)) {
            Require(std::isnan(p[0]) && std::isnan(p[1]) && std::isnan(p[2]), "a point for a NaN parameter");
        }
        double normal[3];
        double dN[3];
        double d2N[3];
        const bool framed = curve.EvaluateWithSurfaceFrame(t, true, p, normal, d1, dN, d2, d2N, d3);
        // Only the NaN case is fixed. For other parameters, including those outside the domain,
        // the call may return a frame or refuse, and both are accepted.
        Require(!(framed && std::isnan(t)), "a frame for a NaN parameter");
        (void)curve.EvaluateWithSurfaceFrame(t, false, p, normal);
    }
    const std::string text = TextOf([&](HevKrFile& f) { curve.Write(f); });
    KrxNurbsPCurve again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.Read(f, true); }), "written curve not read back");
    Require(TextOf([&](HevKrFile& f) { again.Write(f); }) == text, "curve text changed");
    return 0;
}
