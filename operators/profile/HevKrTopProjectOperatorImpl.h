// Projects one curve body onto one support body along a fixed direction with
// the host's curve projection; every projected curve becomes a curve body.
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
    // Curve mode. Any input may be null (the run then fails).
    HevKrTopProjectOperatorImpl(HevKrTopBodyImpl* curve, HevKrTopBodyImpl* support, HevKrJournalImpl* journal,
                                bool normalRequested, const Krx3DDirection& direction);
    // Point mode: a point projection is not offered, its run fails.
    HevKrTopProjectOperatorImpl(const Krx3DPoint& point, const Krx3DDirection& direction, bool normalRequested);
    ~HevKrTopProjectOperatorImpl() override;

    // Appends one curve body per projected curve (the results are not
    // cleared first). False, with nothing appended, when a normal projection
    // is requested, in point mode, without curve or brep support, for a
    // direction that is zero or not finite, and when the host fails.
    virtual bool Run();

    // The single result's wire count when one is held (a run never sets
    // one), else the number of results.
    int GetResultCount() const;
    // The single result when held, else result `index` when in range; the
    // reference is left as it is otherwise.
    void GetResult(int index, HevKrRefPtr<HevKrTopBodyImpl>& out) const;
    void GetSingleResult(HevKrRefPtr<HevKrTopBodyImpl>& out) const;
    // Releases the nearest object when set; the distance is always 1e30 and
    // the reference is not filled.
    double GetNearest(HevKrRefPtr<HevKrTopBodyImpl>& out);
    // Releases the single result and the nearest object.
    void Reset();

    // Point mode and its point, read and set by the handle.
    void SetPointMode(const Krx3DPoint& point);
    bool IsPointMode() const { return m_pointMode; }
    const Krx3DPoint& GetProjectedPoint() const { return m_projectedPoint; }
    const Krx3DPoint& GetPoint() const { return m_point; }
    const Krx3DDirection& GetDirection() const { return m_direction; }

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_curve;
    HevKrRefPtr<HevKrTopBodyImpl> m_support;
    HevKrRefPtr<HevKrTopBodyImpl> m_singleResult;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> m_results;
    HevKrRefPtr<HevKrTopBodyImpl> m_nearest;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    bool m_pointMode = false;
    Krx3DPoint m_projectedPoint;
    Krx3DPoint m_point;
    Krx3DDirection m_direction;
    bool m_normalRequested = false;
    bool m_noJournal = true;
};
