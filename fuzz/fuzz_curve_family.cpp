// Fuzz target: the curve family's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <vector>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KrxNurbsMonoForm family;
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return family.Read(f, true); })) {
        return 0;
    }
    // These start empty and live outside the loop, so from the second parameter on EvaluateForms
    // receives them as the previous call left them, not fresh.
    std::vector<double> P;
    std::vector<double> D1;
    std::vector<double> D2;
    std::vector<double> D3;
    for (double t : Parameters(family.GetStartParameter(), family.GetEndParameter())) {
        family.EvaluateForms(t, P, D1, D2, D3);
        double p[3];
        double d1[3];
        double d2[3];
        // The third derivative is left out here, so the family is evaluated through the shorter
        // form of this call; EvaluateForms above is the one that gets all three.
        EvaluateCurve3(family, t, p, d1, d2);
    }
    const std::string text = TextOf([&](HevKrFile& f) { family.Write(f); });
    KrxNurbsMonoForm again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.Read(f, true); }), "written family not read back");
    Require(TextOf([&](HevKrFile& f) { again.Write(f); }) == text, "family text changed");
    return 0;
}
