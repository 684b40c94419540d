// Fuzz target: the knot vector's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxKnotVector.h"

#include <vector>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KrxKnotVector knots;
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return knots.Read(f); })) {
        return 0;
    }
    const int order = knots.GetOrder();
    // The basis and its two derivatives get one slot per order, since at most that many basis
    // functions are nonzero at a parameter.
    std::vector<double> N(static_cast<std::size_t>(order));
    std::vector<double> D1(N.size());
    std::vector<double> D2(N.size());
    for (double t : Parameters(knots.GetFirstKnot(), knots.GetLastKnot())) {
        // Both sides are tried because at a knot two spans meet, and the side decides which one is
        // evaluated.
        for (bool side : {true, false}) {
            const int first = knots.EvaluateSpanBasis(t, side, N.data(), D1.data(), D2.data());
            Require(first >= 0 && first <= knots.GetNumberOfControlPoints(), "span start outside the control points");
        }
        (void)knots.WrapParameter(t);
    }
    const std::string text = TextOf([&](HevKrFile& f) { knots.Write(f); });
    KrxKnotVector again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.Read(f); }), "written knot vector not read back");
    Require(TextOf([&](HevKrFile& f) { again.Write(f); }) == text, "knot vector text changed");
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        // Knots are compared exactly, with no tolerance. The preceding text check alone would miss
        // a difference smaller than the written digits.
        Require(again.GetKnot(i) == knots.GetKnot(i), "knot changed");
    }
    return 0;
}
