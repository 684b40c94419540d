// Finds the boundary loops of a body: its free edges joined into chains,
// one curve body per loop, the longest marked as the outer boundary.
#pragma once

#include <vector>

#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

class HevKrTopBoundaryOperatorImpl;
class HevKrTopFactory;

class HevKrTopBoundaryOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopBoundaryOperator, HevKrTopOperator)

public:
    // The journal may be null (no history recorded).
    explicit HevKrTopBoundaryOperator(HevKrJournal* journal);
    ~HevKrTopBoundaryOperator() override;

    void SetInput(HevKrTopBody* body);
    // The join tolerance of the free edges and a second, finer one (both
    // 0.001 until set).
    void SetTolerances(double first, double second);
    // Searches the loops again on every call; false when there is no input
    // or no loop was found.
    bool Execute() override;

    int GetBoundaryCount() const;
    // Empties the list, then one curve body per loop of the last run.
    void GetBoundaries(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const;
    // The loop marked as outer; the reference is left as it was when there
    // is none.
    void GetOuterBoundary(HevKrRefPtr<HevKrTopBody>& out) const;
    // Results come only from the accessors above: the slot is left as it is.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;

private:
    double m_secondTolerance = 0.001;
    double m_firstTolerance = 0.001;
    HevKrRefPtr<HevKrTopBody> m_body;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    HevKrRefPtr<HevKrTopBoundaryOperatorImpl> m_impl;
};
