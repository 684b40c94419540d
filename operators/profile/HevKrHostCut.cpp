/*
 * Cuts one brep by another on the host and appends the resulting bodies, skipping the host when
 * the same inputs already failed on this thread. HostCutMemo switches the memory on and off,
 * CutKey turns the inputs into bytes, and CutBrepWithHost looks the key up before the cut and
 * stores it after one that added nothing. The record they share is thread-local, so it needs no
 * lock.
 */
#include "operators/profile/HevKrHostCut.h"

#include <cstdint>
#include <cstring>
#include <deque>

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

// The failed cuts of the live scope on this thread, newest last. Few are
// kept: a run repeats the cut of the try just before, not of many tries
// back, and each key holds both bodies.
struct FailedCuts {
    bool active = false;
    int answered = 0;
    std::deque<std::vector<std::uint8_t>> keys;
};

constexpr std::size_t kKeptCuts = 16;

FailedCuts& Failed() {
    thread_local FailedCuts failed;
    return failed;
}

// The cut's inputs as bytes; empty where either body cannot be written.
std::vector<std::uint8_t> CutKey(const ON_Brep& brep, const ON_Brep& cutter, int side, double tolerance) {
    zh::MemoryArchive archive;
    if (!archive.WriteInt(side) || !archive.WriteDouble(tolerance) || !brep.Write(archive) ||
        !cutter.Write(archive)) {
        return {};
    }
    return archive.Buffer();
}

}  // namespace

HostCutMemo::HostCutMemo() {
    FailedCuts& failed = Failed();
    if (!failed.active) {
        failed = FailedCuts();
        failed.active = true;
        m_outermost = true;
    }
}

HostCutMemo::~HostCutMemo() {
    // An inner scope has m_outermost false and leaves the keys to the outer one.
    if (m_outermost) Failed() = FailedCuts();
}

int HostCutMemo::AnsweredFromMemory() { return Failed().answered; }

bool CutBrepWithHost(HevKrTopFactoryImpl* factory, const ON_Brep& brep, const ON_Brep& cutter, int side,
                     double tolerance, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& results) {
    FailedCuts& failed = Failed();
    std::vector<std::uint8_t> key;
    if (failed.active && !zh::HasPreparedResult(side != 0 ? zh::HostOp::BrepTrim : zh::HostOp::BrepSplit)) {
        key = CutKey(brep, cutter, side, tolerance);
        for (const auto& known : failed.keys) {
            if (!key.empty() && known.size() == key.size() && std::memcmp(known.data(), key.data(), key.size()) == 0) {
                ++failed.answered;
                // Bodies appended by earlier calls count too, so a remembered failure still
                // answers true when `results` was not empty on entry.
                return !results.empty();
            }
        }
    }
    const std::size_t before = results.size();
    ON_SimpleArray<ON_Brep*> pieces;
    if (side != 0) {
        RhinoBrepTrim(brep, cutter, tolerance, pieces);
    } else {
        RhinoBrepSplit(brep, cutter, tolerance, pieces);
    }
    for (int i = 0; i < pieces.Count(); ++i) {
        if (pieces[i] == nullptr) continue;
        HevKrRefPtr<HevKrTopBodyImpl> piece;
        // The holder takes over the raw piece, which the pointer array would not delete.
        CreateBodyImplFromHolder(factory, piece, GeometryRef<ON_Brep>::Owning(pieces[i]));
        if (piece) results.push_back(piece);
    }
    // The key is empty without a live scope, for a prepared result or for unwritable inputs, and
    // then nothing is stored.
    if (!key.empty() && results.size() == before) {
        failed.keys.push_back(std::move(key));
        if (failed.keys.size() > kKeptCuts) failed.keys.pop_front();
    }
    return !results.empty();
}
