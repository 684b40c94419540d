// Fuzz target: the new moving frame's dump block. An accepted block is
// generated from (the blank snapper and spine frame the reader makes),
// written, read back through a file and written again.
#include "framework/HevKrException.h"
#include "fuzz/FuzzSupport.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxNewMovingFrame.h"

using namespace OrvaneFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HevKrRefPtr<KrxNewMovingFrame> frame = HevKrRefPtr<KrxNewMovingFrame>::Adopt(new KrxNewMovingFrame());
    if (!ReadFromMemory(Input(data, size), [&](HevKrFile& f) { return frame->Read(f); })) {
        return 0;
    }
    Require(frame->GetEQSize() >= 0 && frame->GetEQSize() <= KrxNewMovingFrame::kMaxUnknowns, "unknowns unbounded");
    Require(frame->GetNbRows() <= KrxNewMovingFrame::kMaxRows, "rows unbounded");
    Require(frame->GetFrameData() != nullptr, "no frame data after a read");
    const std::string text = TextOf([&](HevKrFile& f) { frame->Write(f); });
    HevKrRefPtr<KrxNewMovingFrame> again = HevKrRefPtr<KrxNewMovingFrame>::Adopt(new KrxNewMovingFrame());
    Require(ReadFromFile(text, [&](HevKrFile& f) { return again->Read(f); }), "written frame not read back");
    Require(TextOf([&](HevKrFile& f) { again->Write(f); }) == text, "frame text changed");
    // Generation with what the reader made: a blank snapper solves nothing.
    if (frame->GetSnapper() != nullptr) {
        try {
            frame->SetRange(frame->GetLoU() + 0.5 * (frame->GetHiU() - frame->GetLoU()), frame->GetLoU(),
                            frame->GetHiU());
            frame->Generate();
            Require(frame->GetFrameData()->GetCount() == frame->GetNbRows(), "node count differs from rows");
        } catch (const HevKrException&) {
        }
    }
    return 0;
}
