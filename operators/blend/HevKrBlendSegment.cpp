// The blend segment's data, construction, setters and small queries over its
// blend points.
#include "operators/blend/HevKrBlendSegment.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegmentInternal.h"

// ---- boundary record ----

HevKrBlendSegmentBoundary::HevKrBlendSegmentBoundary() = default;
HevKrBlendSegmentBoundary::~HevKrBlendSegmentBoundary() = default;

// ---- construction ----

HevKrBlendSegment::HevKrBlendSegment(int configVersion) : m_ConfigVersion(configVersion) {}
HevKrBlendSegment::~HevKrBlendSegment() = default;

HevKrBlendSegment320::HevKrBlendSegment320(int configVersion) : HevKrBlendSegment(configVersion) {}
HevKrBlendSegment320::~HevKrBlendSegment320() = default;

HevKrRefPtr<HevKrBlendSegment>& MakeBlendSegment(HevKrRefPtr<HevKrBlendSegment>& out,
                                                 const HevKrRefPtr<HevKrConfig>& config) {
    const int version = config ? config->GetFirst() : 1;
    out = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(version));
    return out;
}

// ---- setters ----

void HevKrBlendSegment::AddPoint(const HevKrRefPtr<HevKrBlendPoint>& point) {
    if (point) {
        m_Points.push_back(point);
    }
}

void HevKrBlendSegment::SetInputs(const HevKrRefPtr<HevKrBaseUnknown>& reference,
                                  const HevKrRefPtr<KrxNurbsDiPar>& support1, const HevKrRefPtr<KrxNurbsDiPar>& support2,
                                  int orientation1, int orientation2) {
    m_Reference = reference;
    m_Support1 = support1;
    m_Support2 = support2;
    m_Orientation1 = orientation1;
    m_Orientation2 = orientation2;
}

void HevKrBlendSegment::SetBoundaryCurves(const HevKrRefPtr<KrxNurbsMonoForm>& curve1,
                                          const HevKrRefPtr<KrxNurbsMonoForm>& curve2) {
    m_BoundaryCurve1 = curve1;
    m_BoundaryCurve2 = curve2;
}

void HevKrBlendSegment::SetKnotVector(const HevKrRefPtr<KrxKnotVector>& knots) { m_KnotVector = knots; }

void HevKrBlendSegment::FlipOrientation1() { m_Orientation1 = m_Orientation1 == -1 ? 1 : -1; }
void HevKrBlendSegment::FlipOrientation2() { m_Orientation2 = m_Orientation2 == -1 ? 1 : -1; }

HevKrBlendPoint* HevKrBlendSegment::GetPoint(int index) const {
    if (index < 0 || index >= GetNumberOfPoints()) {
        return nullptr;
    }
    return m_Points[static_cast<std::size_t>(index)].Get();
}

void HevKrBlendSegment::RemovePoint(int index) {
    if (index < 0 || index >= GetNumberOfPoints()) {
        return;
    }
    m_Points.erase(m_Points.begin() + index);
}

namespace {

HevKrBlendSegmentBoundary* SegmentBoundaryRecord(HevKrBlendSegment* segment, int atStart) {
    if (segment == nullptr) {
        return nullptr;
    }
    return atStart == 1 ? &segment->m_StartBoundary : &segment->m_EndBoundary;
}

}  // namespace

void SetBoundaryTangent(HevKrBlendSegment* segment, int side, int atStart, int tangentMode, int pointMode,
                        const Krx3DDirection* direction, const double* length) {
    HevKrBlendSegmentBoundary* record = SegmentBoundaryRecord(segment, atStart);
    if (record == nullptr || (side != 1 && side != 2)) {
        return;
    }
    int& mode = side == 1 ? record->m_TangentMode1 : record->m_TangentMode2;
    Krx3DDirection& tangent = side == 1 ? record->m_Tangent1 : record->m_Tangent2;
    double& tangentLength = side == 1 ? record->m_TangentLength1 : record->m_TangentLength2;
    int& storedPointMode = side == 1 ? record->m_PointMode1 : record->m_PointMode2;
    mode = tangentMode;
    if (direction != nullptr) {
        tangent = *direction;
    } else if (mode == 2) {
        mode = 0;
    }
    tangentLength = length != nullptr ? *length : -1.0;
    storedPointMode = pointMode == 2 ? 0 : pointMode;
}

void SetBoundaryPoint(HevKrBlendSegment* segment, int side, int atStart, int pointMode, const Krx3DPoint* point) {
    HevKrBlendSegmentBoundary* record = SegmentBoundaryRecord(segment, atStart);
    if (record == nullptr || (side != 1 && side != 2)) {
        return;
    }
    int& mode = side == 1 ? record->m_PointMode1 : record->m_PointMode2;
    mode = pointMode;
    if (point != nullptr) {
        (side == 1 ? record->m_Point1 : record->m_Point2) = *point;
    } else if (mode == 2) {
        mode = 0;
    }
}

void SetBoundaryPlane(HevKrBlendSegment* segment, int atStart, bool planar, const KrxMatPlane& plane) {
    HevKrBlendSegmentBoundary* record = SegmentBoundaryRecord(segment, atStart);
    if (record == nullptr) {
        return;
    }
    record->m_IsPlanar = planar;
    Krx3DPoint origin;
    Krx3DVector x;
    Krx3DVector y;
    plane.GetOrigin(origin);
    plane.GetAxes(x, y);
    record->m_Plane = KrxMatPlane(origin, x, y);
}

// ---- small queries ----

bool BlendSegmentSameObject(const HevKrBaseUnknown* a, const HevKrBaseUnknown* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->IsSame(b);
}

bool HevKrBlendSegment::HasSameSupports(const HevKrBlendSegment* other) const {
    if (other == nullptr) {
        return false;
    }
    return BlendSegmentSameObject(m_Reference.Get(), other->m_Reference.Get()) &&
           BlendSegmentSameObject(m_Support1.Get(), other->m_Support1.Get()) &&
           BlendSegmentSameObject(m_Support2.Get(), other->m_Support2.Get());
}

void HevKrBlendSegment::GetSupports(HevKrRefPtr<KrxNurbsDiPar>& support1, HevKrRefPtr<KrxNurbsDiPar>& support2,
                                    int* orientation1, int* orientation2) const {
    support1 = m_Support1;
    support2 = m_Support2;
    if (orientation1 != nullptr) {
        *orientation1 = m_Orientation1;
    }
    if (orientation2 != nullptr) {
        *orientation2 = m_Orientation2;
    }
}

double HevKrBlendSegment::GetParameterSpan() const {
    if (m_Points.size() < 2) {
        return 0.0;
    }
    return m_Points.back()->GetParameter() - m_Points.front()->GetParameter();
}

void HevKrBlendSegment::GetMinContactAngles(double& angle1, double& angle2) const {
    angle1 = m_MinContactAngle1;
    angle2 = m_MinContactAngle2;
}

void HevKrBlendSegment::GetInternalBoundaries(std::vector<int>& indices) const { indices = m_InternalBoundaries; }

void HevKrBlendSegment::GetEndNormals(Krx3DVector& firstNormal1, Krx3DVector& firstNormal2, Krx3DVector& lastNormal1,
                                      Krx3DVector& lastNormal2) const {
    if (m_Points.empty()) {
        return;
    }
    m_Points.front()->GetOrientedNormals(firstNormal1, firstNormal2, m_Orientation1, m_Orientation2);
    m_Points.back()->GetOrientedNormals(lastNormal1, lastNormal2, m_Orientation1, m_Orientation2);
}

void HevKrBlendSegment::GetEndTangents(Krx3DVector& firstTangent1, Krx3DVector& firstTangent2,
                                       Krx3DVector& lastTangent1, Krx3DVector& lastTangent2) const {
    if (m_Points.empty()) {
        return;
    }
    m_Points.front()->GetContactTangents(firstTangent1, firstTangent2);
    m_Points.back()->GetContactTangents(lastTangent1, lastTangent2);
}

void HevKrBlendSegment::GetEndCurvatures(double& first1, double& first2, double& last1, double& last2) const {
    if (m_Points.empty()) {
        return;
    }
    m_Points.front()->GetContactCurvatures(first1, first2);
    m_Points.back()->GetContactCurvatures(last1, last2);
}

void HevKrBlendSegment::GetEndCrossDerivatives(Krx3DVector& first1, Krx3DVector& first2, Krx3DVector& last1,
                                               Krx3DVector& last2) {
    if (m_IsoDirection1 == -1 || m_IsoDirection2 == -1) {
        ClassifyContactCurves();
    }
    if (m_Points.empty()) {
        return;
    }
    // The segment's directions are handed in and out, so that a direction
    // still unclassified takes the first point's choice.
    m_Points.front()->GetCrossDerivatives(first1, first2, m_IsoDirection1, m_IsoDirection2);
    m_Points.back()->GetCrossDerivatives(last1, last2, m_IsoDirection1, m_IsoDirection2);
}

void HevKrBlendSegment::GetEndNormalCurvatures(bool useSupport1, bool useSupport2, double& first1, double& first2,
                                               double& last1, double& last2) const {
    if (m_Points.empty()) {
        return;
    }
    auto ofPoint = [&](const HevKrBlendPoint& point, double& value1, double& value2) {
        double support1 = 0.0;
        double support2 = 0.0;
        double rail1 = 0.0;
        double rail2 = 0.0;
        Krx3DVector tangent1;
        Krx3DVector tangent2;
        point.GetContactTangents(tangent1, tangent2);
        point.GetSupportNormalCurvatures(tangent1, support1, tangent2, support2);
        point.GetNormalCurvatures(rail1, rail2);
        value1 = m_Support1 ? (useSupport1 ? support1 : rail1) : 0.0;
        value2 = m_Support2 ? (useSupport2 ? support2 : rail2) : 0.0;
        if (m_Orientation1 == -1) {
            value1 = -value1;
        }
        if (m_Orientation2 == -1) {
            value2 = -value2;
        }
    };
    ofPoint(*m_Points.front(), first1, first2);
    ofPoint(*m_Points.back(), last1, last2);
}

void HevKrBlendSegment::CheckBoundaryCurves(bool& valid1, bool& valid2) const {
    valid1 = m_BoundaryCurve1 ? m_BoundaryCurve1->CheckControlPoints(false, nullptr) : true;
    valid2 = m_BoundaryCurve2 ? m_BoundaryCurve2->CheckControlPoints(false, nullptr) : true;
}

int HevKrBlendSegment::AllChordsCrossProperly() const {
    for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
        if (!point->HasProperChordCrossing()) {
            return 0;
        }
    }
    return 1;
}

double HevKrBlendSegment::GetTensionAt(int side, double parameter, double fallback) const {
    KrxNurbsBlendLaw* law = side == 1 ? m_TensionLaw1.Get() : (side == 2 ? m_TensionLaw2.Get() : nullptr);
    const std::vector<double>& values = side == 1 ? m_TensionValues1 : m_TensionValues2;
    return BlendSegmentTensionFromLaw(law, values, parameter, fallback);
}

double BlendSegmentTensionFromLaw(KrxNurbsBlendLaw* law, const std::vector<double>& values, double parameter,
                                  double fallback) {
    if (law == nullptr || values.size() != 2) {
        return fallback;
    }
    if (law->IsLinear()) {
        double weights[2] = {0.0, 0.0};
        law->Evaluate(parameter, true, weights);
        return weights[0] * values[0] + weights[1] * values[1];
    }
    // A law over a range without length (a segment whose blend points share
    // one parameter) has no slope to follow: it keeps its start value.
    if (law->IsConstant() && law->GetWeightCount() == 2) {
        return values[0];
    }
    return fallback;
}

// ---- classification ----

int HevKrBlendSegment::ClassifyContactCurves() { return ClassifyContacts(false); }

int HevKrBlendSegment320::ClassifyContactCurves() { return ClassifyContacts(true); }

int HevKrBlendSegment::ClassifyContacts(bool turnForBlendMode3) {
    if (m_Points.size() < 2 || (!m_Support1 && !m_Support2)) {
        return 1;
    }
    for (int side = 1; side <= 2; ++side) {
        const KrxNurbsDiPar* support = side == 1 ? m_Support1.Get() : m_Support2.Get();
        if (support == nullptr) {
            continue;
        }
        double uMin = 0.0;
        double uMax = 0.0;
        double vMin = 0.0;
        double vMax = 0.0;
        bool first = true;
        for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
            double uv[2] = {0.0, 0.0};
            if (side == 1) {
                point->GetContactParameters1(uv);
            } else {
                point->GetContactParameters2(uv);
            }
            const double u = uv[0];
            const double v = uv[1];
            if (first) {
                uMin = uMax = u;
                vMin = vMax = v;
                first = false;
            } else {
                uMin = std::min(uMin, u);
                uMax = std::max(uMax, u);
                vMin = std::min(vMin, v);
                vMax = std::max(vMax, v);
            }
        }
        double us = 0.0;
        double ue = 0.0;
        double vs = 0.0;
        double ve = 0.0;
        support->GetDomain(us, ue, vs, ve);
        int onIso = 0;
        int domainEnd = -1;
        int direction = ClassifyBoundarySide(us, vs, ue, ve, uMin, vMin, uMax, vMax, onIso, domainEnd, 0.001);
        const int blendMode = side == 1 ? m_BlendMode1 : m_BlendMode2;
        if (turnForBlendMode3 && blendMode == 3 && onIso == 0) {
            direction = 1 - direction;
        }
        if (side == 1) {
            m_IsoDirection1 = direction;
            m_OnIsoLine1 = onIso != 0;
            m_DomainEnd1 = domainEnd;
        } else {
            m_IsoDirection2 = direction;
            m_OnIsoLine2 = onIso != 0;
            m_DomainEnd2 = domainEnd;
        }
    }
    return 0;
}

void HevKrBlendSegment::GetOrientationAgreement(int& agreement1, int& agreement2) {
    if (m_IsoDirection1 == -1 || m_IsoDirection2 == -1) {
        ClassifyContactCurves();
    }
    if (m_Points.empty()) {
        return;
    }
    const std::size_t middle = static_cast<std::size_t>(static_cast<double>(m_Points.size()) * 0.5);
    int sign1 = 0;
    int sign2 = 0;
    m_Points[middle]->GetIsoOrientationSigns(m_IsoDirection1, m_DomainEnd1, m_IsoDirection2, m_DomainEnd2, sign1,
                                             sign2);
    if (agreement1 == 0 && sign1 != 0 && m_Orientation1 != 0) {
        agreement1 = sign1 == m_Orientation1 ? 1 : -1;
    }
    if (agreement2 == 0 && sign2 != 0 && m_Orientation2 != 0) {
        agreement2 = sign2 == m_Orientation2 ? 1 : -1;
    }
}

void HevKrBlendSegment::CheckIsoConsistency(int& grade1, int& grade2) {
    grade1 = 2;
    grade2 = 2;
    if (m_IsoDirection1 == -1 || m_IsoDirection2 == -1) {
        ClassifyContactCurves();
    }
    const int n = GetNumberOfPoints();
    if (n == 0) {
        return;
    }
    int firstChoice1 = -1;
    int firstChoice2 = -1;
    for (int i = 0; i <= 4; ++i) {
        HevKrBlendPoint* point = m_Points[static_cast<std::size_t>((n - 1) * i / 4)].Get();
        Krx3DVector derivative1;
        Krx3DVector derivative2;
        int choice1 = -1;
        int choice2 = -1;
        point->GetCrossDerivatives(derivative1, derivative2, choice1, choice2);
        if (i == 0) {
            firstChoice1 = choice1;
            firstChoice2 = choice2;
            continue;
        }
        if (choice1 != firstChoice1) {
            grade1 = 0;
        } else if (choice1 != m_IsoDirection1) {
            grade1 = std::min(grade1, 1);
        }
        if (choice2 != firstChoice2) {
            grade2 = 0;
        } else if (choice2 != m_IsoDirection2) {
            grade2 = std::min(grade2, 1);
        }
    }
}

int HevKrBlendSegment::GetBoundaryOrder(int side, bool* singleSpan) {
    if (m_IsoDirection1 == -1 || m_IsoDirection2 == -1) {
        ClassifyContactCurves();
    }
    if (singleSpan != nullptr) {
        *singleSpan = false;
    }
    int orders[2] = {4, 4};
    bool single[2] = {true, true};
    for (int s = 0; s < 2; ++s) {
        const KrxNurbsDiPar* support = s == 0 ? m_Support1.Get() : m_Support2.Get();
        KrxNurbsMonoForm* curve = s == 0 ? m_BoundaryCurve1.Get() : m_BoundaryCurve2.Get();
        const int isoDirection = s == 0 ? m_IsoDirection1 : m_IsoDirection2;
        const int curveOrder = curve != nullptr ? curve->GetKnotVectorConst().GetOrder() : 2;
        int supportOrder = 4;
        if (support != nullptr) {
            int spans = 0;
            supportOrder = RequiredSurfaceOrder(isoDirection, support, &spans, 2);
            single[s] = spans == 1;
        } else if (curve != nullptr) {
            supportOrder = RequiredMonoFormOrder(curve);
        }
        if (curve != nullptr && curve->GetKnotVectorConst().GetNumberOfSpans() != 1) {
            single[s] = false;
        }
        orders[s] = std::max(curveOrder, supportOrder);
    }
    if (side == 1) {
        if (singleSpan != nullptr) {
            *singleSpan = single[0];
        }
        return orders[0];
    }
    if (side == 2) {
        if (singleSpan != nullptr) {
            *singleSpan = single[1];
        }
        return orders[1];
    }
    if (singleSpan != nullptr) {
        *singleSpan = single[0] && single[1];
    }
    return std::max(orders[0], orders[1]);
}

// ---- contact angles and approach states ----

int HevKrBlendSegment::UpdateContactAngles(double* spread) {
    int code = 0;
    bool anyCrossing = false;
    double lowest = 0.0;
    double highest = 0.0;
    for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
        double angle1 = 90.0;
        double angle2 = 90.0;
        double crossing1 = 0.0;
        double crossing2 = 0.0;
        code = std::max(code, point->ComputeContactAngles(m_Orientation1, m_Orientation2, angle1, angle2, crossing1,
                                                          crossing2));
        auto fold = [](double angle) {
            const double a = std::fabs(angle);
            return a > 90.0 ? 180.0 - a : a;
        };
        m_MinContactAngle1 = std::min(m_MinContactAngle1, fold(angle1));
        m_MinContactAngle2 = std::min(m_MinContactAngle2, fold(angle2));
        for (double crossing : {crossing1, crossing2}) {
            if (!anyCrossing) {
                lowest = highest = crossing;
                anyCrossing = true;
            } else {
                lowest = std::min(lowest, crossing);
                highest = std::max(highest, crossing);
            }
        }
    }
    if (spread != nullptr) {
        *spread = anyCrossing ? highest - lowest : 0.0;
    }
    return code;
}

void HevKrBlendSegment::UpdateApproachStates() {
    double lowest1 = 1.0;
    double lowest2 = 1.0;
    for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
        int state1 = -1;
        int state2 = -1;
        double alignment1 = 1.0;
        double alignment2 = 1.0;
        double corner1 = 1.0;
        double corner2 = 1.0;
        point->ComputeApproachStates(0.01, state1, state2, alignment1, alignment2, corner1, corner2);
        m_ApproachState1 = std::max(m_ApproachState1, state1);
        m_ApproachState2 = std::max(m_ApproachState2, state2);
        lowest1 = std::min(lowest1, corner1);
        lowest2 = std::min(lowest2, corner2);
    }
    if (lowest1 < 0.3) {
        m_ApproachState1 = std::max(m_ApproachState1, 0);
    }
    if (lowest2 < 0.3) {
        m_ApproachState2 = std::max(m_ApproachState2, 0);
    }
}
