// Fuzz target: the circle's dump block.
#include "fuzz/FuzzSupport.h"
#include "kernel/curves/KrxCircle.h"

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KrxCircle curve;
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return curve.Read(f, true); })) {
        return 0;
    }
    EvaluateAndProject(curve);
    // Written only after the evaluations, so the text reflects any change they made to the circle.
    // This text, not the input, is the reference, because differently spelled input may also be
    // accepted.
    const std::string text = TextOf([&](HevKrFile& f) { curve.Write(f); });
    KrxCircle again;
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again.Read(f, true); }), "written circle not read back");
    Require(TextOf([&](HevKrFile& f) { again.Write(f); }) == text, "circle text changed");
    return 0;
}
