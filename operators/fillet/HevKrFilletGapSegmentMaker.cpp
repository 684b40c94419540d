// The gap segment of a corner gap of the segment chain: made from the two
// segments around the gap and their continuous neighbours, the leading
// side's face surface and the operator, then given the face indices, the
// tolerances, and the continuities and supports in the order of the leading
// side (the leading one first).
#include "operators/fillet/HevKrFilletGapSegmentMaker.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"

void MakeFilletGapSegment(const HevKrFilletGapRequest& request,
                          HevKrTopFilletOperator::GapSegmentList& gapSegments) {
    if (request.before == nullptr || request.after == nullptr) {
        return;
    }
    const int side = request.sideSign < 0 ? -1 : 1;
    HevKrRefPtr<HevKrTopFilletGapSegment> made = CreateTopFilletGapSegment(
        request.factory, request.before, request.neighbourBefore, request.after, request.neighbourAfter,
        request.surface, side, request.filletOperator, request.config);
    auto* gap = dynamic_cast<HevKrTopFilletGapSegment210*>(made.Get());
    if (gap == nullptr) {
        return;
    }
    gap->SetSupportIndices(request.faceIndex1, request.faceIndex2);
    gap->SetTolerances(request.approxTolerance, request.normalTolerance, request.segmentTolerance);
    // The request keeps the continuities per support; the gap segment wants
    // them leading side first, like the supports.
    if (side < 0) {
        gap->SetContinuity(request.continuity2, request.continuity1);
    } else {
        gap->SetContinuity(request.continuity1, request.continuity2);
    }
    gap->SetSupports(dynamic_cast<HevKrTopBody*>(request.leadingSupport.Get()),
                     dynamic_cast<HevKrTopBody*>(request.otherSupport.Get()));
    if (request.leadingSurfaces != nullptr) {
        gap->SetSupportCandidates(*request.leadingSurfaces);
    }
    // An adapter gap closes against the adapter between its two crossings.
    if (auto* adapter = dynamic_cast<HevKrTopBody*>(request.adapter.Get())) {
        gap->SetEndFace(adapter, request.adapterSide, request.adapterCurveA, request.adapterEdgeParameterA,
                        request.adapterFilletParameterA, request.adapterCurveB, request.adapterEdgeParameterB,
                        request.adapterFilletParameterB);
    }
    // The closings rebuild the neighbouring segments through the operator,
    // as fillets of its type.
    if (request.filletOperator != nullptr) {
        gap->SetRebuilder(request.filletOperator->GetSegmentRebuilder());
        gap->SetFilletType(request.filletOperator->filletKind);
    }
    gapSegments.push_back(HevKrRefPtr<HevKrTopFilletGapSegment210>(gap));
}
