// A matching of the control-point modelling operator on host objects: a
// bicubic patch whose V-start side lies 0.5 above a reference patch's V-end
// edge and 5 degrees askew, both in a stand-in document, the matching
// element between them, and the independent measure of a matched boundary
// on the border's OpenCASCADE conversions at 41 points of equal arc length
// (GeomLProp_SLProps for normals and normal curvatures, projections for the
// feet), never with the operator's own evaluation.
#pragma once

#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopFactory.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ModelingMatchingTest {

constexpr double kPi = 3.14159265358979323846;

inline KrxKnotVector Knots(int order, int controlPoints) {
    std::vector<double> knots;
    std::vector<int> mults;
    const int spans = controlPoints - order + 1;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// The reference: x along U on [-1, 11], y from -8 to 0 along V, bending
// down away from its V-end edge y = 0, z = 0 and twisting a little.
inline HevKrRefPtr<KrxNurbsDiPar> Reference() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 5), Knots(4, 4), 3, false);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = -1.0 + 12.0 * i / 4.0, y = -8.0 + 8.0 * j / 3.0;
            const double z = -0.012 * (1.0 + 0.05 * i) * y * y - 0.02 * (x - 5.0) * y * 0.1;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, z));
        }
    return s;
}

// The matched patch: bicubic with `along` control points along its V-start
// side and `across` across it, its V-start side 0.5 above the reference
// edge, turned by `degrees` about the vertical through the edge's middle.
inline HevKrRefPtr<KrxNurbsDiPar> Patch(int along = 6, int across = 7, double degrees = 5.0) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, along), Knots(4, across), 3, false);
    const double turn = degrees * kPi / 180.0;
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j) {
            const double x = 10.0 * i / (along - 1) - 5.0, y = 8.0 * j / (across - 1);
            const double z = 0.5 + 0.02 * y * y + 0.05 * std::sin(0.8 * i * 5.0 / (along - 1)) * y;
            s->SetControlPoint(i, j, Krx3DPoint(5.0 + x * std::cos(turn) - y * std::sin(turn),
                                                x * std::sin(turn) + y * std::cos(turn), z));
        }
    return s;
}

// The border's conversion of a kernel surface (null on failure).
inline Handle(Geom_Surface) Twin(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
    if (host.object == nullptr) return Handle(Geom_Surface)();
    return zh::ToGeomSurface(*host.object);
}

// Normal curvature of the surface at (u, v) in the 3-D direction (its part
// in the tangent plane), signed along the given normal; from the first and
// second derivatives of GeomLProp_SLProps.
inline double NormalCurvatureAlong(const Handle(Geom_Surface)& surface, double u, double v, const gp_Vec& direction,
                                   const gp_Vec& normal) {
    GeomLProp_SLProps props(surface, u, v, 2, 1e-9);
    const gp_Vec su = props.D1U(), sv = props.D1V();
    const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
    const double a = direction.Dot(su), b = direction.Dot(sv);
    const double det = e * g - f * f;
    if (std::fabs(det) < 1e-20) return 0.0;
    const double du = (a * g - b * f) / det, dv = (e * b - f * a) / det;
    const gp_Vec first = su * du + sv * dv;
    const gp_Vec second = props.D2U() * (du * du) + props.DUV() * (2.0 * du * dv) + props.D2V() * (dv * dv);
    const double length2 = first.Dot(first);
    if (length2 < 1e-24) return 0.0;
    return second.Dot(normal) / length2;
}

// Relative difference of curvature magnitudes with the kernel's null value
// 1e-6 (written here from the definition).
inline double CurvatureDeviation(double k1, double k2) {
    const double a = std::fabs(k1), b = std::fabs(k2);
    const double larger = std::max(a, b), gap = std::fabs(a - b);
    return larger > 1e-6 && gap > 1e-6 ? gap / larger : 0.0;
}

struct Maxima {
    double distance = 0.0, angle = 0.0, curvature = 0.0;
    int samples = 0;
};

// The boundary curve of a twin surface on a side (0 U start, 1 V start, 2 V
// end, 3 U end) with its parameter range.
inline Handle(Geom_Curve) TwinBoundary(const Handle(Geom_Surface)& surface, int side, double& a, double& b) {
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    if (side == 0 || side == 3) {
        a = v0;
        b = v1;
        return surface->UIso(side == 0 ? u0 : u1);
    }
    a = u0;
    b = u1;
    return surface->VIso(side == 1 ? v0 : v1);
}

// 41 samples of the matched side at equal arc length: the distance to the
// reference side's boundary, the angle between the normals as lines, and
// the relative difference (in percent) of the normal curvatures across the
// boundary of both surfaces at the foot.
inline Maxima Measure(const HevKrRefPtr<KrxNurbsDiPar>& matched, int side, const HevKrRefPtr<KrxNurbsDiPar>& reference,
                      int referenceSide, int count = 41) {
    Maxima out;
    const Handle(Geom_Surface) S = Twin(matched);
    const Handle(Geom_Surface) R = Twin(reference);
    if (S.IsNull() || R.IsNull()) return out;
    double a, b, ra, rb;
    const Handle(Geom_Curve) boundary = TwinBoundary(S, side, a, b);
    const Handle(Geom_Curve) referenceBoundary = TwinBoundary(R, referenceSide, ra, rb);
    double su0, su1, sv0, sv1, ru0, ru1, rv0, rv1;
    S->Bounds(su0, su1, sv0, sv1);
    R->Bounds(ru0, ru1, rv0, rv1);
    GeomAdaptor_Curve adaptor(boundary, a, b);
    const double length = GCPnts_AbscissaPoint::Length(adaptor);
    for (int i = 0; i < count; ++i) {
        const double t = i == 0 ? a : (i == count - 1 ? b : GCPnts_AbscissaPoint(adaptor, length * i / (count - 1), a).Parameter());
        double u = t, v = t;
        if (side == 0) u = su0;
        if (side == 3) u = su1;
        if (side == 1) v = sv0;
        if (side == 2) v = sv1;
        GeomLProp_SLProps props(S, u, v, 2, 1e-9);
        const gp_Pnt P = props.Value();
        const gp_Vec N(props.Normal().XYZ());
        const gp_Vec along = (side == 0 || side == 3) ? props.D1V() : props.D1U();
        gp_Vec across = N.Crossed(along);
        across.Normalize();
        GeomAPI_ProjectPointOnCurve foot(P, referenceBoundary, ra, rb);
        if (foot.NbPoints() < 1) continue;
        const double rt = foot.LowerDistanceParameter();
        double ru = rt, rv = rt;
        if (referenceSide == 0) ru = ru0;
        if (referenceSide == 3) ru = ru1;
        if (referenceSide == 1) rv = rv0;
        if (referenceSide == 2) rv = rv1;
        GeomLProp_SLProps refProps(R, ru, rv, 2, 1e-9);
        const gp_Vec M(refProps.Normal().XYZ());
        const double angle = N.Angle(M);
        out.distance = std::max(out.distance, foot.LowerDistance());
        out.angle = std::max(out.angle, std::min(angle, kPi - angle));
        const double kS = NormalCurvatureAlong(S, u, v, across, N);
        const double kR = NormalCurvatureAlong(R, ru, rv, across, N);
        out.curvature = std::max(out.curvature, 100.0 * CurvatureDeviation(kS, kR));
        ++out.samples;
    }
    return out;
}

// The operator over a stand-in document with a configuration current.
class Fixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrTopFactory::ReleaseInstance();
        op = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
        op->CheckConfigVersion();
    }
    void TearDown() override {
        op.Reset();
        HevKrTopFactory::ReleaseInstance();
    }

    HevKrParList* List() const { return op->GetParameterList(); }

    CRhinoObject* AddSurface(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
        ON_Brep brep;
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
        if (host.object == nullptr) return nullptr;
        brep.NewFace(*host.object);
        return Doc()->AddBrepObject(brep);
    }

    HevKrParArray* Matchings() const {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"MatchingParArray"), found);
        return dynamic_cast<HevKrParArray*>(found.Get());
    }

    static void Select(HevKrParList* element, const char16_t* name, const CRhinoObject* object) {
        HevKrRefPtr<HevKrParBase> found;
        element->FindChild(HevKrWString(name), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        if (object == nullptr) return;
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
    }

    // A new matching of the matched object onto the reference (either may be
    // null: the input stays empty).
    HevKrRefPtr<HevKrParList> AddMatching(const CRhinoObject* matched, const CRhinoObject* reference,
                                          int continuity) {
        HevKrParArray* matchings = Matchings();
        const int index = matchings->GetCount();
        matchings->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        matchings->GetElement(index, element);
        if (!element) return element;
        Select(element.Get(), u"MatchSurfaceOnInput", matched);
        Select(element.Get(), u"MatchReferenceOnInput", reference);
        element->SetInt(HevKrWString(u"MatchContinuity"), continuity);
        return element;
    }

    // The dialog's request: action code 4 for one matching (-1: all).
    void RunMatchingAction(int current) {
        List()->SetInt(HevKrWString(u"CurrentMatching"), current);
        List()->SetInt(HevKrWString(u"OperatorType"), 4);
        static_cast<HevKrDatumOperator&>(*op).CheckBuildMode(2);
    }

    HevKrRefPtr<RynModelingCmdOperator> op;
};

}  // namespace ModelingMatchingTest
