// Intersection of two bodies: a curve body with a surface body gives the
// crossing points, two surface bodies give the intersection curves. Each run
// makes a fresh host intersection over the bodies' implementations, wraps its
// pieces into body handles and joins curve pieces into one result.
//
// The result is the only piece, or the first one when the pieces are points
// (callers that need every crossing read GetPieces); several curve pieces
// are assembled, and the result is the assembled object when that joins.
// A missing body, a surface given before a curve, any other pair, or bodies
// that do not meet make Execute answer false with no pieces.
#pragma once

#include <vector>

#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrTopIntersectBodyAtBody : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopIntersectBodyAtBody, HevKrTopOperator)

public:
    // The tolerance is handed to the host intersection; the journal (may be
    // null) to the join of curve pieces.
    HevKrTopIntersectBodyAtBody(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second,
                                double tolerance, HevKrJournal* journal);
    ~HevKrTopIntersectBodyAtBody() override;

    bool Execute() override;

    // The result with a reference added (an empty result empties the slot).
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;
    // Replaces the caller's list by the pieces of the last run.
    void GetPieces(std::vector<HevKrRefPtr<HevKrTopObject>>& out) const;
    // Two whole surfaces by the host's surface intersection: the section's
    // curves without its reached-tolerance grid, for callers that measure the
    // curves themselves (their spans may differ from the section's).
    void SetSurfacePath(bool on) { m_surfacePath = on; }

private:
    HevKrRefPtr<HevKrTopObject> m_first;
    HevKrRefPtr<HevKrTopObject> m_second;
    double m_tolerance;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopObject> m_result;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_pieces;
    bool m_surfacePath = false;
};
