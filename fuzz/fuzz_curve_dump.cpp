// Fuzz target: the reader of any curve (by the key line of its block).
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxCurveDumpReader.h"
#include "kernel/curves/KrxCurveEvaluate3.h"

#include <vector>

using namespace OrvaneFuzz;

namespace {

// Turns the reader's raw pointer and result code into one yes or no, and leaves the curve in out.
// The pointer is adopted before the check, so the reference is held from the moment the reader
// returns.
bool ReadCurve(HevKrFile& file, HevKrRefPtr<KrxCurve>& out) {
    HevKrFile* source = &file;
    KrxCurve* curve = nullptr;
    const KrxCurveDumpResult result = ReadCurveDump(source, curve);
    out = HevKrRefPtr<KrxCurve>::Adopt(curve);
    // Both directions count: success without a curve and failure that still hands one back each
    // abort.
    Require((result == kCurveDumpRead) == (curve != nullptr), "result and curve disagree");
    return curve != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HevKrRefPtr<KrxCurve> curve;
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return ReadCurve(f, curve); })) {
        return 0;
    }
    // What Evaluate writes, in arrays of exactly that size.
    const std::size_t width = static_cast<std::size_t>(KrxCurveEvaluationWidth(*curve));
    // The width depends on the kind of curve that was read, so these arrays are sized at run time,
    // while EvaluateCurve3 below writes into fixed arrays of three.
    std::vector<double> P(width);
    std::vector<double> D1(width);
    std::vector<double> D2(width);
    std::vector<double> D3(width);
    for (double t : Parameters(curve->GetStartParameter(), curve->GetEndParameter())) {
        curve->Evaluate(t, P.data(), D1.data(), D2.data(), D3.data());
        double p[3];
        double d1[3];
        double d2[3];
        double d3[3];
        EvaluateCurve3(*curve, t, p, d1, d2, d3);
        (void)curve->GetCurvature(t);
    }
    const std::string text = TextOf([&](HevKrFile& f) { curve->Write(f); });
    HevKrRefPtr<KrxCurve> again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return ReadCurve(f, again); }), "written curve not read back");
    // The reader picks the class from the text, so the second read could produce another kind;
    // checking this first gives a clearer message than the text comparison.
    Require(again->GetKind() == curve->GetKind(), "curve kind changed");
    Require(TextOf([&](HevKrFile& f) { again->Write(f); }) == text, "curve text changed");
    return 0;
}
