/*
 * Relates the input edges of a face with the edges of a result, or with the four sides of a result
 * surface, by comparing their end points in parameter space. A set-up method fills both info
 * lists. UpdateRelations then chains each list into loops and relates pairs whose ends agree; when
 * both lists form a single closed loop, it also walks the two loops together and relates the
 * stretches left between those pairs. The infos carry the shared state: neighbours, loop number,
 * relations and the checked mark that steers the walk. The queries and RecordRelations read the
 * finished relations, so they come last.
 */
#include "operators/surfaces/HevKrTopDesignEdgeJournal.h"

#include <algorithm>
#include <cstddef>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

namespace {

using DesignInfo = HevKrTopDesignEdgeJournalInfo;
using DesignInfoList = HevKrTopDesignEdgeJournalInfo::InfoList;

// Relating two infos is relating each with the other.
void DesignEdgeRelate(DesignInfo* a, DesignInfo* b) {
    a->setRelation(b);
    b->setRelation(a);
}

// Infos are compared by id, not by address; a null first argument gives false.
bool DesignEdgeSameInfo(const DesignInfo* a, const DesignInfo* b) { return a != nullptr && a->HasSameId(b); }

// Null where no neighbour is linked on that side, which the walks below take as the end of an open
// chain.
DesignInfo* DesignEdgeStep(const DesignInfo* info, bool forward) {
    return forward ? info->NextInfo() : info->PreviousInfo();
}

// The first checked info after `start` in the direction; `start` itself
// when the walk comes back to it and it is checked. Null on a missing link
// or after `limit` steps.
DesignInfo* DesignEdgeFindFirstChecked(DesignInfo* start, bool forward, int limit) {
    // The walk begins one step after `start`. In a closed loop of 4 with limit 4 it visits infos
    // 2, 3 and 4 and then `start` itself, so a limit below the loop length could miss a checked
    // `start`.
    DesignInfo* current = start;
    for (int steps = 0; steps < limit; ++steps) {
        current = DesignEdgeStep(current, forward);
        if (current == nullptr) {
            return nullptr;
        }
        if (DesignEdgeSameInfo(current, start)) {
            return start->IsRelationsChecked() ? start : nullptr;
        }
        if (current->IsRelationsChecked()) {
            return current;
        }
    }
    return nullptr;
}

// The run of checked infos from `first`: each one met becomes `last`; the
// answer is the first unchecked info after the run, null when the run comes
// back to `first`, meets a missing link or takes `limit` steps.
DesignInfo* DesignEdgeRunChecked(DesignInfo* first, bool forward, int limit, DesignInfo*& last) {
    // Set before the first step, so `last` is usable even when the answer is null.
    last = first;
    DesignInfo* current = first;
    for (int steps = 0; steps < limit; ++steps) {
        DesignInfo* following = DesignEdgeStep(current, forward);
        if (following == nullptr || DesignEdgeSameInfo(following, first)) {
            return nullptr;
        }
        if (!following->IsRelationsChecked()) {
            return following;
        }
        last = following;
        current = following;
    }
    return nullptr;
}

// The unchecked infos from `first` on, up to the next checked one or one
// already collected, within `limit` steps.
void DesignEdgeCollectUnchecked(DesignInfo* first, bool forward, int limit, DesignInfoList& out) {
    DesignInfo* current = first;
    for (int steps = 0; steps < limit && current != nullptr; ++steps) {
        if (current->IsRelationsChecked()) {
            return;
        }
        // In a loop without a checked info the walk comes round to its own beginning; this test
        // ends it there, so no info is collected twice.
        for (const auto& collected : out) {
            if (DesignEdgeSameInfo(collected.Get(), current)) {
                return;
            }
        }
        out.emplace_back(current);
        current = DesignEdgeStep(current, forward);
    }
}

// Squared end-point distance of two infos in the nearer orientation.
double DesignEdgeEndDistance(const DesignInfo* input, const DesignInfo* result) {
    // Both values are sums of two squared distances, and callers compare them with a tolerance
    // that is itself a square. Ends that are off by 0.3 and 0.4 give 0.09 + 0.16 = 0.25. Taking
    // the smaller sum makes the running sense of the edges irrelevant.
    const double same = SquaredDistance2D(result->GetEndUV(), input->GetEndUV()) +
                        SquaredDistance2D(result->GetStartUV(), input->GetStartUV());
    const double opposite = SquaredDistance2D(result->GetEndUV(), input->GetStartUV()) +
                            SquaredDistance2D(result->GetStartUV(), input->GetEndUV());
    return std::min(same, opposite);
}

// `wanted` must not be null, which the callers test first. An info without an edge then matches
// nothing.
bool DesignEdgeMatches(const HevKrTopEdge* wanted, const DesignInfo* info) {
    const HevKrRefPtr<HevKrTopEdge> edge = info->GetEdge();
    return edge.Get() == wanted || (edge && wanted->HasSameImpl(edge.Get()));
}

void DesignEdgeRelationEdges(const DesignInfo* info, HevKrTopDesignEdgeJournal::EdgeList& edges) {
    DesignInfoList related;
    info->GetRelations(related);
    edges.clear();
    for (const auto& other : related) {
        // A related info without an edge adds an empty reference, so whoever reads the list has to
        // test its entries, as RecordRelations does.
        edges.push_back(other->GetEdge());
    }
}

// Every info of `old` that `replacement` does not hold again is unlinked, so
// that dropping it leaves no reference cycle behind.
void DesignEdgeUnlinkDropped(const DesignInfoList& old, const DesignInfoList& replacement) {
    // An info present in both lists keeps its links; empty entries are skipped.
    for (const auto& info : old) {
        if (info && std::find(replacement.begin(), replacement.end(), info) == replacement.end()) {
            info->ClearLinks();
        }
    }
}

}  // namespace

HevKrTopDesignEdgeJournal::HevKrTopDesignEdgeJournal() = default;

HevKrTopDesignEdgeJournal::~HevKrTopDesignEdgeJournal() {
    Clear();
    face.Reset();
}

HevKrRefPtr<HevKrTopObject> HevKrTopDesignEdgeJournal::GetFace() const { return face; }

// ---------------------------------------------------------------- set-up

void HevKrTopDesignEdgeJournal::BuildInfos(const EdgeList& edges, HevKrTopFace* onFace, InfoList& out) const {
    // The surface is fetched once and handed to each info; without a face it stays null. `out` is
    // emptied without unlinking, so the caller must have cleared the links of the old infos
    // beforehand.
    HevKrRefPtr<KrxNurbsDiPar> faceSurface;
    if (onFace != nullptr) {
        onFace->GetSurfaceCached(faceSurface, true, false);
    }
    out.clear();
    out.reserve(edges.size());
    for (const auto& edge : edges) {
        InfoRef info = HevKrMakeRef<Info>();
        info->SetTopologyEdge(edge.Get(), onFace, faceSurface.Get(), true);
        out.push_back(info);
    }
}

void HevKrTopDesignEdgeJournal::BuildBoundaryInfos(KrxNurbsDiPar* surface, InfoList& out) const {
    // Unlike BuildInfos, this unlinks the old infos itself. The new list has four entries with the
    // side number as index, an order SetResultSurface relies on when it swaps the surface.
    DesignEdgeUnlinkDropped(out, InfoList());
    out.assign(4, InfoRef());
    for (int side = 0; side < 4; ++side) {
        out[side] = HevKrMakeRef<Info>();
        out[side]->setEdge(surface, side);
    }
}

void HevKrTopDesignEdgeJournal::SetInputEdgesAndResultSurface(const EdgeList& inputEdges, HevKrTopFace* inputFace,
                                                              KrxNurbsDiPar* resultSurface) {
    // Clearing comes before the id counter restarts: infos are told apart by id, so an old info
    // still in a list could be mistaken for a new one with the same number.
    Clear();
    Info::ResetIdCounter();
    face = inputFace;
    BuildInfos(inputEdges, inputFace, inputs);
    BuildBoundaryInfos(resultSurface, results);
}

void HevKrTopDesignEdgeJournal::SetEdges(const EdgeList& inputEdges, HevKrTopFace* inputFace,
                                         const EdgeList& resultEdges, HevKrTopFace* resultFace) {
    Clear();
    Info::ResetIdCounter();
    // The input face alone is kept as the journal's face; the result face just serves to build its
    // infos.
    face = inputFace;
    BuildInfos(inputEdges, inputFace, inputs);
    BuildInfos(resultEdges, resultFace, results);
}

void HevKrTopDesignEdgeJournal::SetResultEdges(const EdgeList& resultEdges, HevKrTopFace* resultFace, bool compute) {
    ClearAllLinks();
    // With an equal count the info objects stay and take the new edges by position, so references
    // to them remain good. A different count replaces the whole list.
    if (results.size() != resultEdges.size()) {
        BuildInfos(resultEdges, resultFace, results);
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> faceSurface;
    if (resultFace != nullptr) {
        resultFace->GetSurfaceCached(faceSurface, compute, false);
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i]->SetTopologyEdge(resultEdges[i].Get(), resultFace, faceSurface.Get(), compute);
    }
}

void HevKrTopDesignEdgeJournal::SetResultSurface(KrxNurbsDiPar* surface) {
    ClearAllLinks();
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The list position is taken as the side number, which fits the list BuildBoundaryInfos
        // lays out.
        results[i]->setEdge(surface, static_cast<int>(i));
    }
}

void HevKrTopDesignEdgeJournal::SetInputSurface(KrxNurbsDiPar* surface) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i]->setEdge(surface, static_cast<int>(i));
    }
}

void HevKrTopDesignEdgeJournal::RefreshInputCurves(HevKrTopFace* onFace) {
    for (const auto& info : inputs) {
        info->RefreshCurve(onFace);
    }
}

void HevKrTopDesignEdgeJournal::SetInputInfos(const InfoList& infos) {
    // Has to precede the assignment, which gives up the list's references to the old infos. Infos
    // that are also in the new list keep their links.
    DesignEdgeUnlinkDropped(inputs, infos);
    inputs = infos;
}

void HevKrTopDesignEdgeJournal::SetResultInfos(const InfoList& infos) {
    DesignEdgeUnlinkDropped(results, infos);
    results = infos;
}

void HevKrTopDesignEdgeJournal::ClearAllLinks() {
    for (const auto* list : {&inputs, &results}) {
        for (const auto& info : *list) {
            // Entries can be empty, since SetInputInfos and SetResultInfos take lists over
            // unchecked.
            if (info) info->ClearLinks();
        }
    }
}

void HevKrTopDesignEdgeJournal::Clear() {
    ClearAllLinks();
    inputs.clear();
    results.clear();
}

// ---------------------------------------------------------------- loops

void HevKrTopDesignEdgeJournal::ReduceTolerance(const InfoList& infos, double& tolerance) {
    // The tolerance is compared with squared distances, so it is a square too: 0.01 accepts end
    // points less than 0.1 apart. Both ends of an edge shorter than that could match the same
    // point, so the value is pulled below the smallest squared chord. A chord of 0.05 gives 0.0025
    // and lowers a tolerance of 0.01 to 0.0024975.
    for (const auto& info : infos) {
        const double chord = info->ChordSquared();
        if (tolerance > chord) {
            tolerance = 0.999 * chord;
        }
        // ChainLoop joins ends that are still free, so neighbours from an earlier run have to go
        // first.
        info->ClearLinks();
    }
}

void HevKrTopDesignEdgeJournal::ChainLoop(const InfoList& infos, Info* p, double tolerance) {
    // Joins `p` to infos that touch its free ends and recurses from each one joined, so a single
    // call follows a whole connected chain and gives it the loop number of `p`. The recursion can
    // go as deep as the chain is long.
    for (const auto& candidate : infos) {
        Info* q = candidate.Get();
        if (q == nullptr || p->HasSameId(q)) {
            continue;
        }
        bool linkedForward = false;
        if (p->NextInfo() == nullptr && q->PreviousInfo() == nullptr) {
            // The end of `p` should meet the start of `q`. If it meets the end of `q` instead, `q`
            // runs the other way and is turned round, so that the loop gets one common sense.
            if (SquaredDistance2D(q->GetStartUV(), p->GetEndUV()) < tolerance) {
                linkedForward = true;
            } else if (SquaredDistance2D(q->GetEndUV(), p->GetEndUV()) < tolerance) {
                q->Invert();
                linkedForward = true;
            }
            if (linkedForward) {
                p->SetNext(q);
                q->SetPrevious(p);
            }
        }
        bool linkedBackward = false;
        // Tested even after a forward joint, because the same `q` can close the loop at both ends,
        // as two half arcs do.
        if (p->PreviousInfo() == nullptr && q->NextInfo() == nullptr) {
            if (SquaredDistance2D(q->GetEndUV(), p->GetStartUV()) < tolerance) {
                // After a forward joint `q` must not be turned any more: its start already lies on
                // the end of `p`, and turning it would tear that joint.
                linkedBackward = true;
            } else if (!linkedForward && SquaredDistance2D(q->GetStartUV(), p->GetStartUV()) < tolerance) {
                q->Invert();
                linkedBackward = true;
            }
            if (linkedBackward) {
                p->SetPrevious(q);
                q->SetNext(p);
            }
        }
        if (linkedForward || linkedBackward) {
            q->SetLoop(p->GetLoop());
            ChainLoop(infos, q, tolerance);
        }
    }
}

bool HevKrTopDesignEdgeJournal::computeTopology(const InfoList& infos, int& loopCount, double tolerance) {
    loopCount = 0;
    // Changes this call's own copy, so a short edge in one list tightens neither the other list's
    // tolerance nor the one used for relations.
    ReduceTolerance(infos, tolerance);
    // An info that chaining has not reached yet opens the next loop; the numbers start at 0.
    for (const auto& info : infos) {
        if (info->GetLoop() < 0) {
            info->SetLoop(loopCount);
            ChainLoop(infos, info.Get(), tolerance);
            ++loopCount;
        }
    }
    // An empty list has no loop and therefore fails.
    bool ok = loopCount > 0;
    // One step budget for all loops together.
    const int limit = static_cast<int>(infos.size());
    int steps = 0;
    for (int index = 0; index < loopCount && ok; ++index) {
        Info* start = nullptr;
        for (const auto& info : infos) {
            if (info->GetLoop() == index) {
                start = info.Get();
                break;
            }
        }
        if (start == nullptr) {
            continue;
        }
        Info* current = start;
        // A closed loop takes one step per info: loops of 4 and 3 infos use 7 steps in a list of
        // 7, so the shared budget is enough when the loops close. A missing successor means an
        // open chain and fails the whole list.
        while (steps < limit) {
            ++steps;
            Info* following = current->NextInfo();
            if (following == nullptr) {
                ok = false;
                break;
            }
            if (following->HasSameId(start)) {
                break;
            }
            current = following;
        }
    }
    return ok;
}

bool HevKrTopDesignEdgeJournal::ComputeTopology(double tolerance) {
    // When the inputs fail, the results are not chained and resultLoopCount keeps its former
    // value.
    return computeTopology(inputs, inputLoopCount, tolerance) && computeTopology(results, resultLoopCount, tolerance);
}

// ---------------------------------------------------------------- relations

int HevKrTopDesignEdgeJournal::CreateExactRelations(bool strict, double tolerance) {
    // Looks up the result with the smallest end distance for each input. With `strict` it is
    // accepted only below the tolerance; otherwise the nearest one is taken even if it lies far
    // off. Several inputs may choose the same result, so the returned number counts related
    // inputs, not distinct results.
    int made = 0;
    const bool twoByTwo = inputs.size() == 2 && results.size() == 2;
    for (const auto& inputRef : inputs) {
        Info* input = inputRef.Get();
        double best = 1e14;
        bool found = false;
        Info* candidate = nullptr;
        std::vector<double> middle;
        if (twoByTwo) {
            input->PointAt(0.5, middle);
        }
        for (const auto& resultRef : results) {
            Info* result = resultRef.Get();
            const double d = DesignEdgeEndDistance(input, result);
            // The second test serves the closed pair. Both halves share their end points, so both
            // distances can be 0; the second result would fail 0 > 0, yet it must reach the
            // comparison at the middle.
            if (!(best > d || (twoByTwo && tolerance > d))) {
                continue;
            }
            best = d;
            if (twoByTwo) {
                // Two results both within the tolerance (the two halves of
                // a closed pair): the one nearer at the input's middle.
                // Before one is found the nearer by end points is taken.
                if (candidate == nullptr || !found) {
                    candidate = result;
                } else if (candidate->DistanceSquaredAt(0.5, middle) > result->DistanceSquaredAt(0.5, middle)) {
                    candidate = result;
                }
                found = found || tolerance > d;
            } else {
                candidate = result;
                // The first result within the tolerance ends the search, so list order decides
                // when several qualify.
                if (tolerance > d) {
                    found = true;
                    break;
                }
            }
        }
        // In strict mode an input without a result inside the tolerance stays unrelated, which
        // leaves it for WalkLoops to place.
        if (candidate != nullptr && (found || !strict)) {
            DesignEdgeRelate(input, candidate);
            ++made;
        }
    }
    return made;
}

bool HevKrTopDesignEdgeJournal::RelateByIndex() {
    if (inputs.size() != results.size()) {
        // Unequal counts relate nothing at all; two empty lists count as success.
        return false;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        DesignEdgeRelate(inputs[i].Get(), results[i].Get());
    }
    return true;
}

namespace {

// Whether two sides run along different parameter directions; the first
// one's direction and sense into onU and positive.
bool DesignEdgeCrossingSides(const DesignInfo* current, const DesignInfo* next, bool& onU, bool& positive) {
    // The answer is false when a side is missing, does not follow a parameter direction, or
    // follows the same one as its neighbour. `onU` and `positive` then mean nothing to the caller.
    bool nextOnU = false;
    bool nextPositive = false;
    return current != nullptr && next != nullptr && current->GetIsoDirection(onU, positive) &&
           next->GetIsoDirection(nextOnU, nextPositive) && onU != nextOnU;
}

// Whether an input of chord (dU, dV) runs rather along u than along the
// current side's direction (onU, positive) turned towards the side after it.
bool DesignEdgeRatherAlongU(bool exact, bool inputOnU, double dU, double dV, bool onU, bool positive) {
    // An input that itself follows a parameter direction needs no comparison of its chord.
    if (exact) return inputOnU;
    // The four cases assume a loop that turns from rising u to rising v, then to falling u, then
    // to falling v. A chord that does not head towards the following side counts as staying on the
    // current one. Otherwise the larger component decides, and an even split such as (0.2, 0.2)
    // counts as along v.
    if (onU && positive) return dV <= 0.0 ? true : dU > dV;
    if (onU) return dV >= 0.0 ? true : dU < dV;
    if (positive) return dU < 0.0 ? -dU > dV : false;
    return dU > 0.0 ? dU > -dV : false;
}

}  // namespace

bool HevKrTopDesignEdgeJournal::nextResultFitsBetter(const Info* input, const Info* current, const Info* next) {
    bool onU = false;
    bool positive = false;
    // Without two crossing sides there is no corner to decide about, so the input stays with the
    // current side.
    if (input == nullptr || !DesignEdgeCrossingSides(current, next, onU, positive)) {
        return false;
    }
    bool inputOnU = false;
    double dV = 0.0;
    double dU = 0.0;
    // The v difference is passed before the u difference, the reverse of DesignEdgeRatherAlongU.
    // With the current side along rising u, a chord of dU 0.3 and dV 0.1 stays there, while dU 0.1
    // and dV 0.3 goes on to the next side.
    const bool exact = input->GetUVDeltas(inputOnU, dV, dU);
    // The input goes on when it runs rather along the next side's direction.
    return DesignEdgeRatherAlongU(exact, inputOnU, dU, dV, onU, positive) != onU;
}

bool HevKrTopDesignEdgeJournal::InputGoesOn(const Info* input, const Info* current, const Info* next, bool synced) {
    if (synced) {
        return nextResultFitsBetter(input, current, next);
    }
    // Walked against the result loop, `next` precedes `current` in it and
    // the input runs the other way: the question is asked the way the loop
    // runs, with the input turned round and the two sides exchanged. The
    // input goes on exactly when it would not go on from `next` to
    // `current`.
    bool onU = false;
    bool positive = false;
    if (input == nullptr || !DesignEdgeCrossingSides(next, current, onU, positive)) {
        return false;
    }
    bool inputOnU = false;
    double dV = 0.0;
    double dU = 0.0;
    const bool exact = input->GetUVDeltas(inputOnU, dV, dU);
    // Example: in loop order `next` runs along rising u and `current` along rising v. An input
    // with dU -0.4 and dV -0.1 is turned into (0.4, 0.1), which runs rather along u, so it goes on
    // to `next`. With dU -0.1 and dV -0.4 it becomes (0.1, 0.4) and stays with `current`.
    return DesignEdgeRatherAlongU(exact, inputOnU, -dU, -dV, onU, positive) == onU;
}

// Relates two runs that lie opposite each other, both listed in walking order. `synced` tells
// whether that order is also the result loop's own sense, and matters only where inputs have to be
// spread over fewer results.
bool HevKrTopDesignEdgeJournal::createRelations(const InfoList& in, const InfoList& res, bool synced) {
    const std::size_t a = in.size();
    const std::size_t b = res.size();
    // With nothing opposite there is nothing to relate; the checked mark keeps the walk from
    // collecting these infos again.
    if (a == 0) {
        for (const auto& r : res) r->setRelationsChecked(true);
        return true;
    }
    if (b == 0) {
        for (const auto& i : in) i->setRelationsChecked(true);
        return true;
    }
    // A single info on one side takes the whole run on the other.
    if (a == 1) {
        for (const auto& r : res) DesignEdgeRelate(in[0].Get(), r.Get());
        return true;
    }
    if (b == 1) {
        for (const auto& i : in) DesignEdgeRelate(i.Get(), res[0].Get());
        return true;
    }
    if (a == b) {
        for (std::size_t k = 0; k < a; ++k) DesignEdgeRelate(in[k].Get(), res[k].Get());
        return true;
    }
    // Both runs have at least two infos here and differ in length, so first goes with first and
    // last with last, and just the inner ones remain to be decided.
    DesignEdgeRelate(in[0].Get(), res[0].Get());
    DesignEdgeRelate(in[a - 1].Get(), res[b - 1].Get());
    // The inner inputs are spread over the results in order, moving on by at most one result per
    // input and never back. With 4 inputs and 2 results, input 1 may stay on result 0 and input 2
    // go on to result 1, where input 3 already belongs. With fewer inputs than results just the
    // end pairs are related.
    if (a > b) {
        std::size_t current = 0;
        std::size_t following = 1;
        bool last = false;
        for (std::size_t k = 1; k + 1 < a; ++k) {
            if (!last && InputGoesOn(in[k].Get(), res[current].Get(), res[following].Get(), synced)) {
                DesignEdgeRelate(in[k].Get(), res[following].Get());
                current = following;
                // The last result has no successor to compare with, so the remaining inputs stay
                // on it.
                if (current == b - 1) {
                    last = true;
                } else {
                    following = current + 1;
                }
            } else {
                DesignEdgeRelate(in[k].Get(), res[current].Get());
            }
        }
    }
    // Inner infos are marked even when they received no relation; otherwise the walk would find
    // the same stretch open again.
    for (std::size_t k = 1; k + 1 < a; ++k) in[k]->setRelationsChecked(true);
    for (std::size_t k = 1; k + 1 < b; ++k) res[k]->setRelationsChecked(true);
    return true;
}

bool HevKrTopDesignEdgeJournal::WalkLoops() {
    // Needs the neighbour links from computeTopology and at least one related pair to start from.
    // Each round finds a stretch of unchecked inputs behind a related one, finds the unchecked
    // results opposite and has createRelations match the two.
    const int n = static_cast<int>(inputs.size());
    if (n == 0 || results.empty()) {
        return true;
    }
    Info* firstIn = inputs[0].Get();
    Info* lastRelatedIn = firstIn;
    InfoRef lastRelatedRes = results[0];
    // The first input that can tell decides whether both loops run the same way; if none can, the
    // same sense is assumed. The value then sets the direction in which the result loop is walked.
    bool synced = true;
    for (const auto& input : inputs) {
        bool answer = true;
        if (input->IsLoopSynced(answer)) {
            synced = answer;
            break;
        }
    }
    // Every round relates at least one more input, so the rounds end within
    // the input count; the bound only guards the loop.
    for (int k = 0; k <= n; ++k) {
        const bool withinBudget = n > k;
        Info* firstChecked = DesignEdgeFindFirstChecked(firstIn, true, n);
        // No checked input means there is no related pair to start from.
        if (firstChecked == nullptr) {
            return withinBudget;
        }
        Info* firstUnrelatedIn = DesignEdgeRunChecked(firstChecked, true, n, lastRelatedIn);
        // No unchecked input follows the checked run, which is the regular end of the walk once
        // the whole loop is checked.
        if (firstUnrelatedIn == nullptr) {
            return withinBudget;
        }
        InfoList unrelatedInputs;
        DesignEdgeCollectUnchecked(firstUnrelatedIn, true, n, unrelatedInputs);

        lastRelatedIn->GetRelation(synced, lastRelatedRes);
        // The unrelated results that follow the last related one in the
        // walking direction lie opposite the inputs just collected.
        Info* firstUnrelatedRes = nullptr;
        if (!lastRelatedRes->IsRelationsChecked()) {
            firstUnrelatedRes = lastRelatedRes.Get();
        } else {
            // Moves past results that are already checked, so that the collected stretch begins
            // right behind them. `lastRelatedRes` moves along to the end of that run.
            Info* lastRes = nullptr;
            firstUnrelatedRes = DesignEdgeRunChecked(lastRelatedRes.Get(), synced, n, lastRes);
            lastRelatedRes = lastRes;
        }
        // With no unchecked result to be found the walk ends, and the inputs just collected stay
        // without a relation.
        if (firstUnrelatedRes == nullptr) {
            return withinBudget;
        }
        InfoList unrelatedResults;
        DesignEdgeCollectUnchecked(firstUnrelatedRes, synced, n, unrelatedResults);
        createRelations(unrelatedInputs, unrelatedResults, synced);
    }
    return false;
}

bool HevKrTopDesignEdgeJournal::UpdateRelations(bool simpleOnly, double tolerance) {
    // Chaining has to come before relating: it resets the links of the infos and sets up the
    // neighbours that WalkLoops follows.
    bool ok = computeTopology(inputs, inputLoopCount, tolerance);
    if (ok) {
        ok = computeTopology(results, resultLoopCount, tolerance);
    }
    // The loop walk needs exactly one closed loop on either side. Open chains, or a face with a
    // hole and thus two loops, fall back to the nearest result for each input.
    const bool simple = simpleOnly || !ok || inputLoopCount != 1 || resultLoopCount != 1;
    if (simple) {
        return CreateExactRelations(false, tolerance) > 0;
    }
    // Strict matches come first because they anchor the walk. Without a single one the walk has no
    // starting pair, so each input takes its nearest result instead.
    if (CreateExactRelations(true, tolerance) == 0) {
        CreateExactRelations(false, tolerance);
        return true;
    }
    return WalkLoops();
}

// ---------------------------------------------------------------- queries

const HevKrTopDesignEdgeJournalInfo* HevKrTopDesignEdgeJournal::FindInput(const HevKrTopEdge* edge) const {
    // A null edge is turned away here, since DesignEdgeMatches needs a real one. The first
    // matching input wins.
    if (edge == nullptr) {
        return nullptr;
    }
    for (const auto& info : inputs) {
        if (DesignEdgeMatches(edge, info.Get())) {
            return info.Get();
        }
    }
    return nullptr;
}

int HevKrTopDesignEdgeJournal::GetRelatedEdgeNb(const HevKrTopEdge* edge) const {
    const Info* input = FindInput(edge);
    // -1 covers an unknown edge as well as an input with no relation or with several, where no
    // single number would be right.
    if (input == nullptr || input->GetRelationCount() != 1) {
        return -1;
    }
    InfoRef related;
    input->GetRelation(true, related);
    return related ? related->GetEdgeNb() : -1;
}

bool HevKrTopDesignEdgeJournal::GetResultEdgesOfInput(const HevKrTopEdge* inputEdge, EdgeList& edges) const {
    const Info* input = FindInput(inputEdge);
    // On false `edges` is left as it was; on true it was refilled and may be empty.
    if (input == nullptr) {
        return false;
    }
    DesignEdgeRelationEdges(input, edges);
    return true;
}

bool HevKrTopDesignEdgeJournal::GetInputEdgesOfResult(const HevKrTopEdge* resultEdge, EdgeList& edges) const {
    if (resultEdge == nullptr) {
        return false;
    }
    for (const auto& info : results) {
        if (DesignEdgeMatches(resultEdge, info.Get())) {
            DesignEdgeRelationEdges(info.Get(), edges);
        }
    }
    return false;
}

// Writes one record per input, from its edge to the related result edges, and then one for each
// result without a relation.
void HevKrTopDesignEdgeJournal::RecordRelations(HevKrJournal* journal, bool kind, int& counter) const {
    if (journal == nullptr) {
        return;
    }
    for (const auto& input : inputs) {
        // Raised before use: a counter of 10 and three inputs give the ids 11, 12 and 13, and the
        // caller gets 13 back. An input without relations still takes an id and is recorded with
        // an empty target list.
        ++counter;
        HevKrJournal::ObjectList from;
        if (HevKrRefPtr<HevKrTopEdge> edge = input->GetEdge()) {
            from.emplace_back(edge.Get());
        }
        EdgeList related;
        DesignEdgeRelationEdges(input.Get(), related);
        HevKrJournal::ObjectList to;
        for (const auto& edge : related) {
            if (edge) to.emplace_back(edge.Get());
        }
        journal->Record(kind, from, to, counter);
    }
    for (const auto& result : results) {
        // Related results already appear in the records of their inputs.
        if (result->GetRelationCount() > 0) {
            continue;
        }
        HevKrJournal::ObjectList to;
        if (HevKrRefPtr<HevKrTopEdge> edge = result->GetEdge()) {
            to.emplace_back(edge.Get());
        }
        // An empty source list marks an edge that comes from no input. These records carry the id
        // 0 and leave the counter alone.
        journal->Record(kind, HevKrJournal::ObjectList(), to, 0);
    }
}
