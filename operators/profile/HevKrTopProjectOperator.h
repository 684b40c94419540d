// One-call projection onto a body: the curves of a curve body projected
// along a direction (one result body per projected curve), or a point (a
// mode without a projection behind it). The work is done by
// HevKrTopProjectOperatorImpl; this shell turns handles into
// implementations and results back into handles.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrTopOperator.h"

class HevKrJournal;
class HevKrTopFactory;
class HevKrTopProjectOperatorImpl;

class HevKrTopProjectOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopProjectOperator, HevKrTopOperator)

public:
    // Curve mode. Without a curve body (or a factory bound to it) there is
    // no implementation and every run fails.
    HevKrTopProjectOperator(HevKrTopObject* curves, HevKrTopObject* support, HevKrJournal* journal, bool normal,
                            const Krx3DDirection& direction);
    // Point mode: the factory is the one bound to the support.
    HevKrTopProjectOperator(const Krx3DPoint& point, HevKrTopObject* support, HevKrJournal* journal, bool normal,
                            const Krx3DDirection& direction);
    ~HevKrTopProjectOperator() override;

    // Status 1 first; 0 after a successful run. A normal projection and the
    // point mode always fail.
    bool Execute() override;
    int GetStatus() override;
    // Hands out the single result, which no projection fills: the slot ends
    // empty.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;

    int GetResultCount() const;
    // The slot is emptied, then receives the result at the index (nothing
    // outside the range).
    void GetResultAt(int index, HevKrRefPtr<HevKrTopObject>& result) const;
    // Empties the slot and answers 1e30: no projection measures a distance.
    double GetResultAndDistance(HevKrRefPtr<HevKrTopObject>& result) const;
    void ReleaseResults();
    void SetPoint(const Krx3DPoint& point);
    bool GetFootObject(HevKrRefPtr<HevKrTopObject>& result) const;
    void GetProjectedPoint(Krx3DPoint& point) const;

private:
    HevKrRefPtr<HevKrTopProjectOperatorImpl> m_impl;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    int m_status = 1;
};
