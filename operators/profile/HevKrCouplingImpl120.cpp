/*
 * Carries a parameter on a source curve to the point at the same fraction of a target's arc
 * length. The create functions bind the two sides and the orientation without measuring anything.
 * The first Map call measures the totals and caches them in the length tables, where an empty
 * table means not yet measured. Later calls only measure the length up to the given parameter,
 * scale it by the ratio of the totals and turn it back into a parameter on the target curve or
 * wire.
 */
#include "operators/profile/HevKrCouplingImpl120.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxLengthOp.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

namespace {

// Below this a target length counts as no length: its every point is the
// start.
constexpr double kCouplingNoLength = 0.001;

HevKrRefPtr<KrxCurveLength> CouplingLengthOf(KrxNurbsMonoForm* curve, double tolerance) {
    // A missing curve gives an empty handle, which CurveLengthTable and Map test for before they
    // measure.
    if (curve == nullptr) {
        return HevKrRefPtr<KrxCurveLength>();
    }
    return HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(curve, 0, tolerance));
}

}  // namespace

HevKrCouplingImpl::HevKrCouplingImpl() = default;
HevKrCouplingImpl::~HevKrCouplingImpl() = default;

void HevKrCouplingImpl::Map(double, int, double& targetParameter, int& targetPiece) {
    targetParameter = 0.0;
    targetPiece = 0;
}

void HevKrCouplingImpl::CurveLengthTable(KrxNurbsMonoForm*, KrxCurveLength*, std::vector<double>& table, double,
                                         double, double& total) {
    total = 0.0;
    table.push_back(0.0);
}

void HevKrCouplingImpl::WireLengthTable(KrxWire*, std::vector<double>& table, double& total) {
    total = 0.0;
    table.clear();
}

// Emptying the table is what makes the next Map measure the new curve; the target's side is left
// alone. With a null curve the old start and end stay, but the length handle becomes empty, so the
// total is measured as 0.
void HevKrCouplingImpl::SetSourceCurve(KrxNurbsMonoForm* curve) {
    m_sourceObject.Reset();
    m_sourceCurve = curve;
    m_sourceKind = 1;
    m_sourceLength = CouplingLengthOf(curve, m_tolerance);
    if (curve != nullptr) {
        m_sourceStart = curve->GetStartParameter();
        m_sourceEnd = curve->GetEndParameter();
    }
    m_sourceTable.clear();
    m_sourceTotal = 0.0;
}

void HevKrCouplingImpl::SetTolerance(double tolerance) {
    m_tolerance = tolerance;
    if (m_sourceLength) {
        m_sourceLength->SetTolerance(tolerance);
    }
}

HevKrCouplingImpl120::HevKrCouplingImpl120() = default;
HevKrCouplingImpl120::~HevKrCouplingImpl120() = default;

void HevKrCouplingImpl120::CurveLengthTable(KrxNurbsMonoForm* curve, KrxCurveLength* length,
                                            std::vector<double>& table, double a, double b, double& total) {
    table.clear();
    total = 0.0;
    if (curve != nullptr && length != nullptr) {
        total = length->Length(a, b);
        table.push_back(total);
    }
}

void HevKrCouplingImpl120::WireBreakTable(KrxWire* wire, std::vector<HevKrRefPtr<HevKrBaseUnknown>>&,
                                          std::vector<double>& table, double& total) {
    table.clear();
    total = 0.0;
    if (wire == nullptr || wire->GetCurveCount() == 0) {
        return;
    }
    wire->BuildFullParametrisation(false, false);
    wire->GetJunctionParameters(table);
    if (!table.empty()) {
        total = table.back();
    }
}

// Works in three steps: parameter to length on the source, length to length by the ratio of the
// totals, then length to parameter on the target.
void HevKrCouplingImpl120::Map(double t, int sourcePiece, double& targetParameter, int& targetPiece) {
    targetParameter = 0.0;
    targetPiece = 0;
    // A target that cannot be measured leaves its table empty, so it is tried again on each call;
    // a curve measured as length 0 still gets an entry and is not.
    if (m_targetTable.empty()) {
        if (m_targetKind == 1) {
            CurveLengthTable(m_targetCurve, m_targetLength.Get(), m_targetTable, m_targetStart, m_targetEnd,
                             m_targetTotal);
        } else {
            WireBreakTable(m_targetWire.Get(), m_targetPieces, m_targetTable, m_targetTotal);
        }
    }
    // Length from the source start to t. With a source of length 20, a target of length 8 and d =
    // 5, s becomes 5 / 20 * 8 = 2.
    double d = 0.0;
    if (m_sourceKind == 1) {
        if (m_sourceTable.empty()) {
            CurveLengthTable(m_sourceCurve, m_sourceLength.Get(), m_sourceTable, m_sourceStart, m_sourceEnd,
                             m_sourceTotal);
        }
        if (t > m_sourceStart && m_sourceLength) {
            d = m_sourceLength->Length(m_sourceStart, t);
        }
    } else if (sourcePiece > 0 && static_cast<std::size_t>(sourcePiece) <= m_sourceTable.size()) {
        // The source-wire form has no pieces to measure within: the chained
        // length at the start of the piece is all it knows.
        d = m_sourceTable[static_cast<std::size_t>(sourcePiece - 1)];
    }
    // A source without length carries no fraction over: every parameter is
    // its start (a quotient by zero would hand out a non-number).
    double s = m_sourceTotal > 0.0 ? d / m_sourceTotal * m_targetTotal : 0.0;
    // Counts from the target's far end: s = 2 on a target of length 8 becomes 6. A source without
    // length therefore lands on the target's end here, not its start.
    if (m_orientation == -1) {
        s = m_targetTotal - s;
    }
    if (m_targetKind == 1) {
        if (s > 0.0 && s < m_targetTotal && m_targetLength) {
            targetParameter = m_targetLength->ParameterAtLengthFromStart(s);
        } else {
            // Reached when s is at or outside the ends, or there is no length object. With a total
            // of 0.0005, even s = 0.0005 gives the start.
            targetParameter = s < kCouplingNoLength ? m_targetStart : m_targetEnd;
        }
        return;
    }
    if (m_targetWire) {
        targetParameter = m_targetWire->WireToCurveParameter(s, targetPiece);
    }
}

HevKrCouplingImpl* CreateCurveCoupling(KrxNurbsMonoForm* source, KrxNurbsMonoForm* target, int orientation,
                                       double tolerance) {
    auto* coupling = new HevKrCouplingImpl120();
    coupling->m_sourceKind = 1;
    coupling->m_targetKind = 1;
    coupling->m_tolerance = tolerance;
    coupling->m_orientation = orientation;
    // The tolerance must be set before this call, because the source's length object is built with
    // the member's value.
    coupling->SetSourceCurve(source);
    coupling->m_targetCurve = target;
    coupling->m_targetLength = CouplingLengthOf(target, tolerance);
    if (target != nullptr) {
        coupling->m_targetStart = target->GetStartParameter();
        coupling->m_targetEnd = target->GetEndParameter();
    }
    return coupling;
}

HevKrCouplingImpl* CreateCurveWireCoupling(KrxNurbsMonoForm* source, KrxWire* target, int orientation,
                                           double tolerance) {
    // A curve coupling without a target curve, then the wire as its target.
    auto* coupling = static_cast<HevKrCouplingImpl120*>(CreateCurveCoupling(source, nullptr, orientation, tolerance));
    // Kind 0 sends Map to the wire branches for both the table and the lookup; the curve fields
    // stay empty from the null target.
    coupling->m_targetKind = 0;
    coupling->m_targetWire = target;
    return coupling;
}

bool ObjectPairValue(double&, const HevKrRefPtr<HevKrTopCell>& first, const HevKrRefPtr<HevKrTopCell>& second,
                     const Krx3DPoint&) {
    HevKrRefPtr<HevKrTopBody> firstBody = first ? CreateBodyFromFaceDefault(first) : HevKrRefPtr<HevKrTopBody>();
    HevKrRefPtr<HevKrTopBody> secondBody =
        second ? CreateBodyFromFaceDefault(second) : HevKrRefPtr<HevKrTopBody>();
    return false;
}

void EvaluateObjectPair(HevKrRefPtr<HevKrBaseUnknown>& out, const HevKrRefPtr<HevKrTopCell>&,
                        const HevKrRefPtr<HevKrTopCell>&, double) {
    out.Reset();
}
