// The hand-over of a corner gap that the clean-up of the segment chain finds
// between two segments: everything the gap segment is made from. The gap
// segments themselves are made by the installed maker (at first the
// operator's own, MakeFilletGapSegment), which appends them to the chain's
// gap-segment list; with none installed no gap segment is made (the junction
// still carries its gap flag).
#pragma once

#include <vector>

#include "operators/fillet/HevKrTopFilletOperator.h"

class HevKrTopFilletSegment310;
class HevKrTopFactory;
class KrxCurve;

struct HevKrFilletGapRequest {
    HevKrTopFactory* factory = nullptr;
    HevKrTopFilletSegment310* before = nullptr;
    // The segment joined without a gap before `before` (after `after`), or
    // null.
    HevKrTopFilletSegment310* neighbourBefore = nullptr;
    HevKrTopFilletSegment310* after = nullptr;
    HevKrTopFilletSegment310* neighbourAfter = nullptr;
    // The face surface on the leading side (null for a twist found by the
    // support test).
    KrxNurbsDiPar* surface = nullptr;
    // -1 when support 2 leads, else +1.
    int sideSign = 1;
    HevKrTopFilletOperator* filletOperator = nullptr;
    HevKrConfig* config = nullptr;
    int faceIndex1 = -1;
    int faceIndex2 = -1;
    double approxTolerance = 0.0;
    double normalTolerance = 0.0;
    double segmentTolerance = 0.0;
    int continuity1 = 1;
    int continuity2 = 1;
    // The two supports in the order of the leading side.
    HevKrTopFilletOperator::ObjectHolder leadingSupport;
    HevKrTopFilletOperator::ObjectHolder otherSupport;
    // The face surfaces of the leading support, for a twist found by the
    // support test; null otherwise.
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>* leadingSurfaces = nullptr;
    bool forwardGap = false;
    // A gap where an adapter interrupts the chain: the adapter body, the
    // contact side of the later crossing, and per crossing (A before the gap,
    // B after it) the adapter edge's curve, the parameter on it and the
    // fillet parameter. No adapter for the corner gaps of the clean-up.
    HevKrTopFilletOperator::ObjectHolder adapter;
    int adapterSide = 0;
    KrxCurve* adapterCurveA = nullptr;
    double adapterEdgeParameterA = 0.0;
    double adapterFilletParameterA = 0.0;
    KrxCurve* adapterCurveB = nullptr;
    double adapterEdgeParameterB = 0.0;
    double adapterFilletParameterB = 0.0;
};

using HevKrFilletGapSegmentMaker = void (*)(const HevKrFilletGapRequest& request,
                                            HevKrTopFilletOperator::GapSegmentList& gapSegments);

// Installs the maker (null: none); answers the one installed before.
HevKrFilletGapSegmentMaker InstallFilletGapSegmentMaker(HevKrFilletGapSegmentMaker maker);
// The maker installed now (null: none).
HevKrFilletGapSegmentMaker InstalledFilletGapSegmentMaker();
