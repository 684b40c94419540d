// Intersection of two bodies through the host: a curve with a brep gives
// intersection points (one point body each), two breps give intersection
// curves (one curve body each). Lives for one run of its shell.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"

class HevKrTopIntersectBodyAtBodyImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopIntersectBodyAtBodyImpl, HevKrBaseUnknown)

public:
    HevKrTopIntersectBodyAtBodyImpl(HevKrTopBodyImpl* first, HevKrTopBodyImpl* second, double tolerance,
                                    HevKrJournalImpl* journal);
    ~HevKrTopIntersectBodyAtBodyImpl() override;

    // Replaces the results. A curve first and a brep second: the crossing
    // points in the host's order (overlap curves are dropped); two breps: the
    // intersection curves. False for missing bodies, any other pair of
    // objects, a failed host intersection or no piece at all.
    virtual bool Run();
    // Replaces the caller's list by the results (nothing when the caller
    // passes the result list itself).
    void GetResults(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) const;
    // Two whole surfaces by the host's surface intersection (for callers that
    // measure the curves themselves; the spans may differ from the section's).
    void SetSurfacePath(bool on) { m_surfacePath = on; }

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_first;
    HevKrRefPtr<HevKrTopBodyImpl> m_second;
    double m_tolerance;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> m_results;
    bool m_surfacePath = false;
};
