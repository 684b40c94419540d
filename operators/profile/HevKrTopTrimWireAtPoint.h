// Cuts a curve body at a point: keeps the part from the wire's start to the
// point (keep-start) or from the point to the wire's end, or, with a second
// point, the part between the two points.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrTopOperator.h"

class HevKrConfig;
class HevKrJournal;

class HevKrTopTrimWireAtPoint : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTrimWireAtPoint, HevKrTopOperator)

public:
    // The configuration is the current one at construction; the journal is
    // kept for the caller's history and may be null.
    HevKrTopTrimWireAtPoint(HevKrTopObject* input, const Krx3DPoint& cutPoint, bool keepStart, HevKrJournal* journal);
    ~HevKrTopTrimWireAtPoint() override;

    // With a second point the keep-start flag no longer matters.
    void SetSecondPoint(const Krx3DPoint& point);
    void SetTolerances(double pointTolerance, double joinTolerance);

    // False, with no result, without input or wire, when the cut point lies
    // on the end that would be kept, or when nothing is left.
    bool Execute() override;
    // The slot is emptied, then receives the cut body when there is one.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;

private:
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_input;
    Krx3DPoint m_cutPoint;
    Krx3DPoint m_secondPoint;
    bool m_hasSecondPoint = false;
    HevKrRefPtr<HevKrTopObject> m_result;
    bool m_keepStart = false;
    double m_pointTolerance = 0.001;
    double m_joinTolerance = 0.02;
};
