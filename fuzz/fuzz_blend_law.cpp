// Fuzz target: the blend law's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"

#include <vector>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Into a NURBS law, so that a block without indices meets indices.
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {4, 4};
    KrxNurbsBlendLaw law({0, 0, 1, 1}, KrxKnotVector(4, 2, knots, mult));
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return law.Read(f); })) {
        return 0;
    }
    // The caller's arrays hold the weight count, as the law states it.
    const int count = law.GetWeightCount();
    Require(count >= 1 && count <= 1 + law.GetBasisCount(), "weight count beyond the basis count");
    std::vector<double> w(static_cast<std::size_t>(count));
    std::vector<double> d1(w.size());
    std::vector<double> d2(w.size());
    std::vector<double> d3(w.size());
    const std::vector<double> values(w.size(), 1.0);
    const KrxKnotVector& k = law.GetKnotVectorConst();
    for (double t : Parameters(k.GetFirstKnot(), k.GetLastKnot())) {
        law.Evaluate(t, true, w.data(), d1.data(), d2.data(), d3.data());
        law.Evaluate(t, false, w.data());
        double value = 0.0;
        double v1 = 0.0;
        law.EvaluateValue(t, values.data(), &value, &v1);
    }
    const std::string text = TextOf([&](HevKrFile& f) { law.Write(f); });
    KrxNurbsBlendLaw again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.Read(f); }), "written law not read back");
    Require(TextOf([&](HevKrFile& f) { again.Write(f); }) == text, "law text changed");
    return 0;
}
