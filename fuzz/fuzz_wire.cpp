// Fuzz target: the wire's dump block (with the blocks of its curves).
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"

#include <cmath>

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>();
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return wire->Read(f); })) {
        return 0;
    }
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        double a = 0.0;
        double b = 0.0;
        wire->GetCurveDomain(i, a, b);
        for (double t : Parameters(a, b)) {
            Krx3DPoint p;
            Krx3DVector d1;
            Krx3DVector d2;
            Krx3DVector d3;
            wire->EvaluateCurveAt(t, i, p, &d1, &d2, &d3);
        }
    }
    // The arc-length functions of a curve on a wildly mutated surface can
    // take seconds to build (adaptive integration over a surface that folds
    // many times); the parametrisation is built for wires without such
    // curves, so that the target keeps its pace.
    bool onSurface = false;
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        onSurface = onSurface || wire->GetCurveKind(i) == KrxCurve::kPCurve;
    }
    if (!onSurface && wire->BuildFullParametrisation(false, false)) {
        for (double w : Parameters(0.0, wire->GetEndParameter())) {
            double p[3];
            double d1[3];
            double d2[3];
            double d3[3];
            const bool inside = wire->Evaluate(w, p, d1, d2, d3);
            Require(!(inside && std::isnan(w)), "a wire point for a NaN parameter");
        }
    }
    const std::string text = TextOf([&](HevKrFile& f) { wire->Write(f); });
    HevKrRefPtr<KrxWire> again = HevKrMakeRef<KrxWire>();
    if (!ReadFromFile(text, [&](HevKrFile& f) { return again->Read(f); })) {
        bool shortLine = false;
        for (const KrxCurve* curve : wire->GetCurves()) {
            shortLine = shortLine || LineBelowItsDigits(*curve);
        }
        Require(shortLine, "written wire not read back");
        return 0;
    }
    Require(again->GetCurveCount() == wire->GetCurveCount(), "wire curve count changed");
    // A line's block holds its end point computed from start, direction and
    // length, which may differ in rounding noise where it cancels to about
    // zero (see the line target); every other block gives the same text.
    bool lines = false;
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        Require(again->GetCurveKind(i) == wire->GetCurveKind(i), "wire curve kind changed");
        lines = lines || wire->GetCurveKind(i) == KrxCurve::kLine;
    }
    Require(lines || TextOf([&](HevKrFile& f) { again->Write(f); }) == text, "wire text changed");
    return 0;
}
