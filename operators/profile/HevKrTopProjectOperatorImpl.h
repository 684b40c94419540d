// The work behind the projection shell: the curves of a curve body
// projected along a direction onto the support's brep through the host, one
// body per projected curve. A point mode exists for callers that ask for a
// foot point; it has no projection behind it and always fails.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrJournalImpl;
class HevKrTopBodyImpl;

class HevKrTopProjectOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopProjectOperatorImpl, HevKrBaseUnknown)

public:
    // Curve mode.
    HevKrTopProjectOperatorImpl(HevKrTopBodyImpl* curves, HevKrTopBodyImpl* support, HevKrJournalImpl* journal,
                                bool normal, const Krx3DDirection& direction);
    // Point mode: no curves and no support.
    HevKrTopProjectOperatorImpl(const Krx3DPoint& point, bool normal, const Krx3DDirection& direction);
    ~HevKrTopProjectOperatorImpl() override;

    // False at once with the normal flag set, without curves or support,
    // for a direction that is zero or not finite, or when nothing projects.
    // The results are replaced on every run.
    bool Execute();

    int GetResultCount() const { return static_cast<int>(m_results.size()); }
    // Null outside the range.
    HevKrTopBodyImpl* GetResultAt(int index) const;
    // The single result: no run fills it.
    HevKrTopBodyImpl* GetResult() const { return m_result.Get(); }
    bool HasFootObject() const { return false; }
    double GetDistance() const { return m_distance; }
    const Krx3DPoint& GetFootPoint() const { return m_footPoint; }
    // Switches to point mode with the given point.
    void SetPoint(const Krx3DPoint& point);
    // Drops the single result and its distance.
    void ReleaseResult();

    // The tolerance handed to the host's projection.
    static constexpr double kTolerance = 0.01;

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_curves;
    HevKrRefPtr<HevKrTopBodyImpl> m_support;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    bool m_normal = false;
    bool m_pointMode = false;
    Krx3DDirection m_direction;
    Krx3DPoint m_point;
    Krx3DPoint m_footPoint;
    double m_distance = 1e30;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> m_results;
    HevKrRefPtr<HevKrTopBodyImpl> m_result;
};
