/*
 * Cuts a copy of a curve body's wire down to the wanted part and builds a new body from it. The
 * constructor and the setters just store points and tolerances; Execute does the work, and
 * GetResult then hands out what it left in m_result. A one-point cut becomes a two-point cut, with
 * the wire's own start or end as the other point.
 */
#include "operators/profile/HevKrTopTrimWireAtPoint.h"

#include <cmath>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxWire.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

HevKrTopTrimWireAtPoint::HevKrTopTrimWireAtPoint(HevKrTopObject* input, const Krx3DPoint& cutPoint, bool keepStart,
                                                 HevKrJournal* journal)
    : m_journal(journal), m_config(GetCurrentConfig()), m_input(input), m_cutPoint(cutPoint), m_keepStart(keepStart) {}

HevKrTopTrimWireAtPoint::~HevKrTopTrimWireAtPoint() = default;

void HevKrTopTrimWireAtPoint::SetSecondPoint(const Krx3DPoint& point) {
    m_secondPoint = point;
    m_hasSecondPoint = true;
}

void HevKrTopTrimWireAtPoint::SetTolerances(double pointTolerance, double joinTolerance) {
    m_pointTolerance = pointTolerance;
    m_joinTolerance = joinTolerance;
}

bool HevKrTopTrimWireAtPoint::Execute() {
    // Emptied before the first check, so a run that fails leaves nothing from an earlier one for
    // GetResult.
    m_result.Reset();
    if (!m_input) return false;
    // A point off every wire cannot cut it: the wire would come back whole.
    const auto finite = [](const Krx3DPoint& p) {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    if (!finite(m_cutPoint) || (m_hasSecondPoint && !finite(m_secondPoint))) return false;
    if (!std::isfinite(m_pointTolerance) || m_pointTolerance < 0.0) return false;
    if (!HevKrIsA<HevKrTopBody>(m_input.Get())) return false;
    const auto* body = static_cast<const HevKrTopBody*>(m_input.Get());
    HevKrRefPtr<KrxWire> wire;
    body->GetEdgeWire(wire, 0);
    // The wire at index 0 is tried first; when it is missing or has no curves, the oriented edge
    // wire is asked for instead.
    if (!wire || wire->GetCurveCount() == 0) {
        wire.Reset();
        body->GetOrientedEdgeWire(wire);
    }
    if (!wire || wire->GetCurveCount() == 0) return false;
    // The body's wire may be shared with the body; the cut works on a copy.
    HevKrRefPtr<KrxWire> cut;
    wire->Clone(cut);
    if (!cut) return false;

    if (m_hasSecondPoint) {
        cut->Trim(m_cutPoint, m_secondPoint, nullptr, m_pointTolerance);
    } else if (m_keepStart) {
        const Krx3DPoint start = cut->GetStartPointAndTangent();
        // A cut on the kept end would keep nothing worth a body.
        if (start.DistanceTo(m_cutPoint) <= m_pointTolerance) return false;
        // On a straight wire from (0,0,0) to (10,0,0), a cut at (4,0,0) keeps 0 to 4 here and 4 to
        // 10 in the other branch. A cut at (0.0005,0,0) is refused above under the default
        // tolerance 0.001.
        cut->Trim(start, m_cutPoint, nullptr, m_pointTolerance);
    } else {
        const Krx3DPoint end = cut->GetEndPointAndTangent();
        if (end.DistanceTo(m_cutPoint) <= m_pointTolerance) return false;
        cut->Trim(m_cutPoint, end, nullptr, m_pointTolerance);
    }
    if (cut->GetCurveCount() == 0) return false;

    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_input.Get());
    if (!factory) return false;
    HevKrRefPtr<HevKrTopBody> made = factory->CreateBodyFromWire(m_config.Get(), cut, true, m_joinTolerance, 0.001);
    m_result = made;
    return static_cast<bool>(m_result);
}

void HevKrTopTrimWireAtPoint::GetResult(HevKrRefPtr<HevKrTopObject>& result) {
    result.Reset();
    if (m_result) result = m_result;
}
