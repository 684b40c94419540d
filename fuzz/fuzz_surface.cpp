// Fuzz target: the surface's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <vector>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KrxNurbsDiPar surface;
    // Bytes that ReadDump refuses end the run here, so the knot vectors below come from an
    // accepted surface.
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return surface.ReadDump(f); })) {
        return 0;
    }
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    const std::vector<double> us = Parameters(ku.GetFirstKnot(), ku.GetLastKnot());
    const std::vector<double> vs = Parameters(kv.GetFirstKnot(), kv.GetLastKnot());
    std::vector<double> S, Su, Sv, Suu, Suv, Svv;
    for (std::size_t i = 0; i < us.size(); ++i) {
        // Pairs each u with one v instead of walking the full grid; with five values each, u
        // indices 0 to 4 take v indices 0, 3, 1, 4, 2.
        const double uv[2] = {us[i], vs[(i * 3) % vs.size()]};
        surface.EvaluateUpToSecond(uv, S, Su, Sv, Suu, Suv, Svv);
        surface.EvaluatePoint(uv, S);
    }
    const std::string text = TextOf([&](HevKrFile& f) { surface.WriteDump(f); });
    KrxNurbsDiPar again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.ReadDump(f); }), "written surface not read back");
    // Compared with the first written text, not the input, which may spell the same surface
    // differently.
    Require(TextOf([&](HevKrFile& f) { again.WriteDump(f); }) == text, "surface text changed");
    return 0;
}
