#include "operators/flange/HevKrTopAdapterElement.h"

bool HevKrTopAdapterElement::GetCrossSection(const Krx3DPoint&, HevKrRefPtr<KrxNurbsMonoForm>&, Krx3DVector&,
                                             Krx3DPoint&, Krx3DVector&, Krx3DPoint&, Krx3DVector&, int&) const {
    return false;
}

bool HevKrTopAdapterElement::MergeWith(const HevKrTopAdapterElement*, ObjectRef&, ObjectRef&, ObjectRef&) {
    return false;
}

bool HevKrTopAdapterElement::ComputeTrimPoints() { return false; }

void HevKrTopAdapterElement::GetCorner(bool start, Krx3DPoint& point) {
    if (m_dimensionKind == 1) {
        point = start ? m_sidePoint1 : m_sidePoint2;
        return;
    }
    ComputeTrimPoints();
    point = start ? m_startCorner : m_endCorner;
}

void HevKrTopAdapterElement::GetLimitingEdges(ObjectRef&, ObjectRef&, ObjectRef&, ObjectRef&) {}

void HevKrTopAdapterElement::GetOuterBoundary(ObjectRef& body) const { body.Reset(); }

void HevKrTopAdapterElement::GetOtherFaces(ObjectList& faces) const { faces.clear(); }

void HevKrTopAdapterElement::GetSupportProximity(const Krx3DPoint&, const Krx3DPoint&, double, double& value1,
                                                 double& value2) const {
    value1 = value2 = 1e30;
}

double HevKrTopAdapterElement::ApproximateIsoLength(const KrxNurbsDiPar*, bool, double, double, double) {
    return 0.0;
}

void HevKrTopAdapterElement::AdjustPCurveEnd(bool, bool, int, KrxNurbsPCurve*, const Krx3DPoint&,
                                             const Krx3DVector&) {}
