// What the history learns when the fillet result is converted into
// single-span faces, and where a point lies along the fillet's spine.
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

// Old and new faces are matched by position alone: a new face belongs to an old one when its
// middle lies within kNear of it, so a middle near two old faces is recorded under both. The outer
// edges of each match are then traced back to the old face's outer edges in the same way.
void HevKrTopFilletOperator310::RecordConversionJournal(const HevKrRefPtr<HevKrJournal>& journalHolder,
                                                        const ObjectHolder& before, const ObjectHolder& converted) {
    if (!journalHolder) return;
    HevKrRefPtr<HevKrTopBody> oldBody(before), newBody(converted);
    if (!oldBody || !newBody) return;
    constexpr double kNear = 0.001;
    std::vector<HevKrRefPtr<HevKrTopFace>> oldFaces, newFaces;
    oldBody->GetFaces(oldFaces);
    newBody->GetFaces(newFaces);
    for (const auto& face : oldFaces) {
        std::vector<HevKrRefPtr<HevKrTopFace>> matches;
        for (const auto& candidate : newFaces) {
            Krx3DPoint middle;
            candidate->GetMidPoint(middle, true);
            const double d = face->ClosestPoint(middle);
            // A negative distance is no hit and must not pass as near.
            if (d >= 0.0 && d < kNear) matches.push_back(candidate);
        }
        const HevKrJournal::ObjectList inputs{HevKrRefPtr<HevKrTopObject>(face)};
        if (matches.empty()) {
            // An old face with no successor is recorded with no outputs and index -1, apart from
            // the matches, which count from 0.
            journalHolder->Record(true, inputs, {}, -1);
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopEdge>> oldEdges;
        face->GetOuterLoopEdges(oldEdges);
        for (size_t j = 0; j < matches.size(); ++j) {
            const int index = static_cast<int>(j);
            journalHolder->Record(true, inputs, {HevKrRefPtr<HevKrTopObject>(matches[j])}, index);
            std::vector<HevKrRefPtr<HevKrTopEdge>> newEdges;
            matches[j]->GetOuterLoopEdges(newEdges);
            for (const auto& edge : newEdges) {
                Krx3DPoint middle;
                edge->GetMidPointAndTangent(middle);
                HevKrJournal::ObjectList near;
                for (const auto& oldEdge : oldEdges) {
                    const double d = oldEdge->ClosestPoint(middle);
                    if (d >= 0.0 && d < kNear) near.push_back(HevKrRefPtr<HevKrTopObject>(oldEdge));
                }
                // The index is the face's, not the edge's: the outer edges of the second match all
                // carry 1. An edge near no old edge is still recorded, with an empty input list.
                journalHolder->Record(true, near, {HevKrRefPtr<HevKrTopObject>(edge)}, index);
            }
        }
    }
}

void HevKrTopFilletOperator310::GetRelativeSpinePosition(const Krx3DPoint& point, double& position) {
    if (!spineWire) CreateImplicitSpine(true);
    if (!spineWire) return;
    const double length = spineWire->GetEndParameter();
    double t = 0.0;
    spineWire->ClosestParameter(point.GetData(), t);
    // A foot at 10 on a spine of length 40 gives 0.25. Without a spine, or with one no longer than
    // 0.001, position keeps the caller's value.
    if (length > 0.001) position = t / length;
}
