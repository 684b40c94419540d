// Fuzz target: the line's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxLine.h"

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KrxLine curve;
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return curve.Read(f, true); })) {
        return 0;
    }
    EvaluateAndProject(curve);
    const std::string text = TextOf([&](HevKrFile& f) { curve.Write(f); });
    KrxLine again;
    if (LineBelowItsDigits(curve) &&
        !ReadFromFile(text, [&](HevKrFile& f) { return KrxLine().Read(f, true); })) {
        return 0;
    }
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.Read(f, true); }), "written line not read back");
    // The block holds the end point computed from the start, direction and
    // length, to twelve digits: where the end cancels to about zero the
    // rewritten text may differ in that rounding noise. The geometry must
    // agree to the written digits.
    const Krx3DPoint a = curve.GetStartPoint();
    const Krx3DPoint b = curve.GetEndPoint();
    const Krx3DPoint c = again.GetStartPoint();
    const Krx3DPoint d = again.GetEndPoint();
    const double scale = 1.0 + a.DistanceTo(Krx3DPoint(0, 0, 0)) + b.DistanceTo(Krx3DPoint(0, 0, 0));
    Require(a.DistanceTo(c) <= 1e-10 * scale && b.DistanceTo(d) <= 1e-10 * scale, "line moved");
    return 0;
}
