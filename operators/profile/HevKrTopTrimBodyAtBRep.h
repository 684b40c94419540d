// Cuts a body by a cutter body through the host: side +1 keeps one side,
// -1 the other (the cutter flipped on a copy), 0 keeps every piece.
#pragma once

#include <vector>

#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

class HevKrTopFactory;
class HevKrTopTrimBodyAtBRepImpl;
class HevKrTopTrimWireAtEdgeImpl;

class HevKrTopTrimBodyAtBRep : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTrimBodyAtBRep, HevKrTopOperator)

public:
    // Without either body the operator has no implementation: Execute
    // answers false and there is no result.
    HevKrTopTrimBodyAtBRep(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& cutter);
    ~HevKrTopTrimBodyAtBRep() override;

    bool Execute() override;
    void SetSide(int side);
    void SetTolerance(double tolerance);
    // Clears the list, then one body per piece of the last run.
    void GetResults(std::vector<HevKrRefPtr<HevKrTopObject>>& out) const;
    // The slot is emptied; one piece is handed out as it is, several are
    // joined (tolerances 0.01 and 0.001) into one.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;

private:
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    HevKrRefPtr<HevKrTopTrimBodyAtBRepImpl> m_impl;
};

// The trim of a wire at an edge. It does no work: Execute answers false and
// the caller's result slot is left as it was, so callers keep their wire.
class HevKrTopTrimWireAtEdge : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTrimWireAtEdge, HevKrTopOperator)

public:
    HevKrTopTrimWireAtEdge(const HevKrRefPtr<HevKrTopObject>& wire, const HevKrRefPtr<HevKrTopObject>& edge,
                           const HevKrRefPtr<HevKrTopObject>& support, HevKrJournal* journal);
    ~HevKrTopTrimWireAtEdge() override;

    bool Execute() override;
    void SetTolerance(double tolerance);
    void SetMode(int mode);
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;

private:
    HevKrRefPtr<HevKrTopTrimWireAtEdgeImpl> m_impl;
    HevKrRefPtr<HevKrTopFactory> m_factory;
};
