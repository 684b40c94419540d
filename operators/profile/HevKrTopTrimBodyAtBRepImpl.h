// Cuts a body by a cutter brep through the host: side +1 trims with the
// cutter as it is, -1 with a flipped copy of it, 0 splits and keeps every
// piece. The host decides which part a cutter keeps.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopBodyImpl.h"

class HevKrTopTrimBodyAtBRepImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTrimBodyAtBRepImpl, HevKrBaseUnknown)

public:
    HevKrTopTrimBodyAtBRepImpl(HevKrTopBodyImpl* body, HevKrTopBodyImpl* cutter);
    ~HevKrTopTrimBodyAtBRepImpl() override;

    // Replaces the results by the host's pieces; true when there is one. The
    // body and the cutter are never changed.
    virtual bool Run();
    // Replaces the caller's list by the results (nothing when the caller
    // passes the result list itself).
    void GetResults(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) const;

    void SetSide(int side) { m_side = side; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    int GetSide() const { return m_side; }
    double GetTolerance() const { return m_tolerance; }

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_body;
    HevKrRefPtr<HevKrTopBodyImpl> m_cutter;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> m_results;
    double m_tolerance = 0.01;
    int m_side = 1;
};

// The trim of a wire at an edge. It does no work: its run reports failure
// and it never has a result, so callers keep their own wire.
class HevKrTopTrimWireAtEdgeImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTrimWireAtEdgeImpl, HevKrBaseUnknown)

public:
    HevKrTopTrimWireAtEdgeImpl(HevKrTopBodyImpl* wire, HevKrTopObjectImpl* edge, HevKrTopBodyImpl* support,
                               HevKrBaseUnknown* journal);
    ~HevKrTopTrimWireAtEdgeImpl() override;

    virtual bool Run() { return false; }
    void GetResult(HevKrRefPtr<HevKrTopBodyImpl>& out) const { out = m_result; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    void SetMode(int mode) { m_mode = mode; }

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_wire;
    HevKrRefPtr<HevKrTopObjectImpl> m_edge;
    HevKrRefPtr<HevKrTopBodyImpl> m_support;
    HevKrRefPtr<HevKrTopBodyImpl> m_result;
    HevKrRefPtr<HevKrBaseUnknown> m_journal;
    double m_tolerance = 0.01;
    int m_mode = 1;
};
