// The implicit spine kept current for the fillet commands, and the preview
// of one fillet domain.
#include <algorithm>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

// Brings the per-face data of both supports up to date, rebuilds the spine body from them, and
// draws the contact lines of one fillet domain or of all. The refresh runs before the early
// return, so face signs are re-read even when an existing second spine is kept. The preview
// computes its segments afresh into local lists and stores nothing itself in the operator.
void HevKrTopFilletOperator310::CreateImplicitSpine(bool force) {
    HevKrRefPtr<HevKrTopBody> body1(support1), body2(support2);
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    if (factory) {
        auto refresh = [&](const HevKrRefPtr<HevKrTopBody>& body, const ObjectHolder& support, std::vector<int>& signs,
                           std::vector<int>& senses, ObjectList& faces,
                           std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
            // Cleared before the null test, so a support without a body ends with no signs, while
            // its cached faces stay as they were.
            signs.clear();
            if (!body) return;
            std::vector<HevKrRefPtr<HevKrTopFace>> local;
            factory->GetFaces(body, local, &signs);
            // Signs are read anew on each call; faces, senses and surfaces are prepared again only
            // when the face count differs from the cached one.
            if (local.size() != faces.size()) PrepareSupportFaces(support, senses, faces, surfaces);
        };
        refresh(body1, support1, support1FaceSigns, support1FaceSenses, support1Faces, support1FaceSurfaces);
        refresh(body2, support2, support2FaceSigns, support2FaceSenses, support2Faces, support2FaceSurfaces);
    }
    if (spineInput2 && !force) return;
    HevKrRefPtr<KrxWire> spine;
    ComputeImplicitSpine(spine, false);
    ObjectHolder holder;
    if (spine && factory) {
        HevKrRefPtr<HevKrTopBody> spineBody = factory->CreateBodyFromWire(config.Get(), spine, true, assembleTolerance, 0.001);
        if (spineBody) holder = HevKrRefPtr<HevKrTopObject>(spineBody);
    }
    // Reached with an empty holder too, when no factory, wire or body came out, so the setter is
    // called on failure as well.
    SetSecondSpine(holder);
}

int HevKrTopFilletOperator310::ShowFilletDomain(int indicator) {
    if (!support1 || !support2) return -1;
    RunLists lists;
    ComputeFilletSegments(lists.segments, lists.junctionFlags, lists.transitions, lists.closed, lists.referenceLength,
                          lists.directionA, lists.directionB, lists.gapSegments, lists.faces1, lists.faces2);
    std::vector<int> ends, order, removed;
    std::vector<double> lengths;
    const int count = SortFilletDomains(lists.segments, lists.junctionFlags, ends, order, removed, lengths);
    if (indicator > 0 && count > 1) {
        // The indicator counts back from the end of the order: with count 3, 1 picks order[2], 3
        // picks order[0], and 5 picks order[2] again.
        const int d = order[size_t(indicator > count ? count - 1 : count - indicator)];
        // The ends are inclusive segment indices: with ends 2 and 5, domain 1 covers segments 3 to
        // 5.
        const int first = d == 0 ? 0 : ends[size_t(d - 1)] + 1;
        const int last = ends[size_t(d)];
        lists.segments = SegmentList(lists.segments.begin() + first, lists.segments.begin() + last + 1);
        const size_t joints = lists.segments.size() - 1;
        // Joint lists hold one entry between neighbouring segments: for segments 3 to 5, entries 3
        // and 4 remain. The min keeps the erase within a shorter list.
        auto keep = [&](auto& v) {
            const size_t from = std::min(v.size(), size_t(first));
            v.erase(v.begin(), v.begin() + static_cast<long>(from));
            if (v.size() > joints) v.resize(joints);
        };
        keep(lists.junctionFlags);
        keep(lists.transitions);
    }
    // Each segment's contact curves as lines from their start to their end.
    for (auto& segment : lists.segments) {
        for (bool firstSide : {true, false}) {
            Krx3DPoint a, b;
            if (segment->GetContactPoint(firstSide, false, false, a, nullptr) &&
                segment->GetContactPoint(firstSide, true, false, b, nullptr)) {
                HevKrTmpShow::Line(a, b, 0);
            }
        }
    }
    // The number of all domains, even when just one was drawn.
    return count;
}
