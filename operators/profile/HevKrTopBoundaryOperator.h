// Computes the boundaries of a body: its free edges joined into boundary
// bodies.
#pragma once

#include <vector>

#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

// The boundary computation comes later; until then the operator has no
// implementation, its run fails and it answers no boundaries.
class HevKrTopBoundaryOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopBoundaryOperator, HevKrTopOperator)

public:
    // The journal may be null (no history recorded).
    explicit HevKrTopBoundaryOperator(HevKrJournal* journal);
    ~HevKrTopBoundaryOperator() override;

    void SetInputBody(HevKrTopBody* body);
    // The join tolerance of the boundary curves and a second, finer one.
    void SetTolerances(double tolerance, double secondTolerance);
    // Computes the boundaries; false when none could be computed.
    bool Execute() override;
    // Appends the boundary bodies of the last run, in order.
    void GetBoundaries(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const;
    // The first boundary body of the last run; the slot is left as it was
    // when there is none.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;

private:
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopBody> m_body;
    double m_tolerance = 0.01;
    double m_secondTolerance = 0.001;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_boundaries;
};
