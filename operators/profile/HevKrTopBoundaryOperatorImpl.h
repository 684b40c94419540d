// The free boundary of a body: its naked edges (edges with one trim) joined
// into chains, one curve body per chain, the longest chain marked as the
// outer boundary.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrJournalImpl;
class HevKrTopBodyImpl;
class HevKrTopEdgeImpl;

class HevKrTopBoundaryOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopBoundaryOperatorImpl, HevKrBaseUnknown)

public:
    using BodyList = std::vector<HevKrRefPtr<HevKrTopBodyImpl>>;
    using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>;

    // Either may be null; without an input the run fails.
    HevKrTopBoundaryOperatorImpl(HevKrTopBodyImpl* input, HevKrJournalImpl* journal);
    ~HevKrTopBoundaryOperatorImpl() override;

    // The join tolerance of the naked edges and a second one that is kept
    // only (the edges are joined with a fixed 0.001 as the finer tolerance).
    void SetTolerances(double joinTolerance, double secondTolerance);
    double GetJoinTolerance() const { return m_joinTolerance; }
    double GetSecondTolerance() const { return m_secondTolerance; }

    // Replaces the chains. False without an input, without naked edges or
    // when joining them gives nothing (no chains then).
    bool Run();

    // Copies the chains into the list (nothing when it is the chain list
    // itself).
    void GetChains(BodyList& out) const;
    int GetChainCount() const { return static_cast<int>(m_chains.size()); }
    // The chain at the outer index; the reference is left as it is when the
    // index names no chain.
    void GetOuterChain(HevKrRefPtr<HevKrTopBodyImpl>& out) const;
    // Every chain but the outer one, in order; the list is emptied first.
    void GetInnerChains(BodyList& out) const;
    int GetOuterIndex() const { return m_outerIndex; }
    // The input's edges behind the outer chain, or behind inner chain
    // `index` (inner chains counted without the outer one). They are found
    // through the journal's record of where each chain edge came from; the
    // journal records no origins, so nothing is appended today.
    void GetOuterBoundaryEdges(EdgeList& out) const;
    void GetInnerBoundaryEdges(int index, EdgeList& out) const;

private:
    void ComputeChains();
    void AppendInputEdgesOf(const HevKrTopBodyImpl* chain, EdgeList& out) const;

    HevKrRefPtr<HevKrTopBodyImpl> m_input;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    double m_joinTolerance = 0.01;
    double m_secondTolerance = 0.001;
    BodyList m_chains;
    int m_outerIndex = 0;
};
