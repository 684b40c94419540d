// The morph of geometry whose exact image is known: two flat bicubic
// patches 4 above the sheet z = 0, joined along x = 50, carried onto the
// sheet bent to z = a (x - 50)^2. Along the normals the image of (x, y, 4)
// is the parabolic cylinder's point over x lifted by 4 along its normal, so
// the morphed patches must lie on that offset cylinder, and by symmetry meet
// with a vertical normal at x = 50. Both are measured on OpenCASCADE twins
// of the result, apart from the morph and its refinement.
#include "features/other/RynMorphingOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace morph_smooth_joint_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A polynomial sheet over [x0, x1] x [y0, y1]: order ou in x, ov in y, the
// height h(x) of each control point at its Greville abscissa in x. Exact
// for heights of degree below ou.
HevKrRefPtr<KrxNurbsDiPar> Sheet(double x0, double x1, double y0, double y1, int ou, int ov,
                                 const std::vector<double>& heights) {
    const KrxKnotVector ku(ou, 0.0, 1.0, 0.001), kv(ov, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ou; ++i) {
        for (int j = 0; j < ov; ++j) {
            const double x = x0 + (x1 - x0) * ku.GetGrevilleAbscissa(i);
            const double y = y0 + (y1 - y0) * kv.GetGrevilleAbscissa(j);
            s->SetControlPoint(i, j, Krx3DPoint(x, y, heights[static_cast<std::size_t>(i)]));
        }
    }
    return s;
}

std::unique_ptr<ON_Brep> Brep(const KrxNurbsDiPar& s) {
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&s);
    auto brep = std::make_unique<ON_Brep>();
    brep->NewFace(*host.Get());
    return brep;
}

// The exact image of (x, y, 4): the point of z = a (x - 50)^2 over x, lifted
// by 4 along its upward normal.
void Image(double a, double x, double& ix, double& iz) {
    const double slope = 2.0 * a * (x - 50.0);
    const double norm = std::sqrt(1.0 + slope * slope);
    ix = x - 4.0 * slope / norm;
    iz = a * (x - 50.0) * (x - 50.0) + 4.0 / norm;
}

// Distance of a point from the image surface (a cylinder along y): the
// nearest image of a dense x scan, refined by golden section.
double DistanceToImage(double a, double px, double pz) {
    auto d = [&](double x) {
        double ix = 0.0, iz = 0.0;
        Image(a, x, ix, iz);
        return std::hypot(ix - px, iz - pz);
    };
    double best = 0.0;
    for (int k = 0; k <= 2000; ++k) {
        const double x = -10.0 + 120.0 * k / 2000.0;
        if (d(x) < d(best)) best = x;
    }
    double lo = best - 0.06, hi = best + 0.06;
    for (int k = 0; k < 60; ++k) {
        const double m1 = lo + (hi - lo) * 0.381966, m2 = lo + (hi - lo) * 0.618034;
        (d(m1) < d(m2) ? hi : lo) = d(m1) < d(m2) ? m2 : m1;
    }
    return d(0.5 * (lo + hi));
}

// The unit normal of the surface at (u, v) by central differences of step
// 1e-5 of its domain (the stencil kept inside the domain at its ends).
gp_Vec DifferenceNormal(const Handle(Geom_BSplineSurface)& s, double u, double v) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    const double hu = 1e-5 * (u1 - u0), hv = 1e-5 * (v1 - v0);
    const double ua = std::max(u0, u - hu), ub = std::min(u1, u + hu);
    const double va = std::max(v0, v - hv), vb = std::min(v1, v + hv);
    const gp_Vec su = gp_Vec(s->Value(ua, v), s->Value(ub, v)) / (ub - ua);
    const gp_Vec sv = gp_Vec(s->Value(u, va), s->Value(u, vb)) / (vb - va);
    gp_Vec n = su.Crossed(sv);
    return n.Magnitude() > 0.0 ? n / n.Magnitude() : n;
}

// The crease between two surfaces along the boundary of the first that lies
// on the second: at 101 points along that boundary, the angle between the
// first's normal and the second's at the point of it nearest; the largest,
// in radians. Normals are turned to agree in z (both patches face up).
double CreaseAlongBoundary(const Handle(Geom_BSplineSurface)& a, const Handle(Geom_BSplineSurface)& b) {
    double u0, u1, v0, v1;
    a->Bounds(u0, u1, v0, v1);
    // The side of a nearest to b, by its middle point.
    const double sideU[4] = {u0, u1, 0.5 * (u0 + u1), 0.5 * (u0 + u1)};
    const double sideV[4] = {0.5 * (v0 + v1), 0.5 * (v0 + v1), v0, v1};
    int side = 0;
    double nearest = 1e300;
    for (int k = 0; k < 4; ++k) {
        GeomAPI_ProjectPointOnSurf foot(a->Value(sideU[k], sideV[k]), b);
        if (foot.NbPoints() > 0 && foot.LowerDistance() < nearest) {
            nearest = foot.LowerDistance();
            side = k;
        }
    }
    double crease = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        const double u = side < 2 ? sideU[side] : u0 + (u1 - u0) * t;
        const double v = side < 2 ? v0 + (v1 - v0) * t : (side == 2 ? v0 : v1);
        GeomAPI_ProjectPointOnSurf foot(a->Value(u, v), b);
        if (foot.NbPoints() == 0) continue;
        double fu = 0.0, fv = 0.0;
        foot.LowerDistanceParameters(fu, fv);
        gp_Vec na = DifferenceNormal(a, u, v), nb = DifferenceNormal(b, fu, fv);
        if (na.Z() < 0.0) na.Reverse();
        if (nb.Z() < 0.0) nb.Reverse();
        crease = std::max(crease, na.Angle(nb));
    }
    return crease;
}

class MorphSmoothJoint : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynMorphingOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        op.Reset();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void SetInput(const char16_t* name, const CRhinoObject* object) {
        HevKrFindFeatureInput(op->GetParameterList(), name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }
    bool Posted(const char* id) {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
        for (const auto& m : all)
            if (m->GetId() != nullptr && std::string(m->GetId()) == id) return true;
        return false;
    }
    // Source, bent target and the two joined patches in the document.
    void Build(double a) {
        const double c = 2500.0 * a;
        Build(*Sheet(0, 100, 0, 80, 3, 2, {c, -c, c}));
    }
    void Build(const KrxNurbsDiPar& target, double joint = 50.0, bool apart = false) {
        SetInput(u"AnaGeometry", Doc()->AddBrepObject(*Brep(*Sheet(0, 100, 0, 80, 3, 2, {0, 0, 0}))));
        SetInput(u"RefGeometry", Doc()->AddBrepObject(*Brep(target)));
        std::unique_ptr<ON_Brep> left = Brep(*Sheet(20, joint, 15, 50, 4, 4, {4, 4, 4, 4}));
        std::unique_ptr<ON_Brep> right = Brep(*Sheet(joint, 80, 15, 50, 4, 4, {4, 4, 4, 4}));
        ON_SimpleArray<ON_Brep*> both;
        both.Append(left.get());
        both.Append(right.get());
        if (apart) {
            // Two objects side by side, not joined.
            HevKrFindFeatureInput(op->GetParameterList(), u"Geometry")
                ->SetFeatureInfos({HevKrFeatureInfo::FromObject(Doc()->AddBrepObject(*left)),
                                   HevKrFeatureInfo::FromObject(Doc()->AddBrepObject(*right))});
            return;
        }
        std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(both, 0.001));
        ASSERT_TRUE(joined && joined->m_F.Count() == 2);
        SetInput(u"Geometry", Doc()->AddBrepObject(*joined));
    }

    HevKrRefPtr<RynMorphingOperator> op;
};

// For every bend the morphed patches lie within 0.01 of the exact image and
// still meet with the same normal at x = 50 (the crease is at most half a
// degree); before the refinement a = 0.03 was 0.035 off with a crease of
// 3.7 degrees.
TEST_F(MorphSmoothJoint, TheMorphedPatchesFollowTheImageAndMeetSmoothly) {
    for (const double a : {0.01, 0.02, 0.03, 0.04}) {
        SCOPED_TRACE(a);
        TearDown();
        SetUp();
        Build(a);
        ASSERT_EQ(op->Execute(0), 0);
        HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 2u);
        double worst = 0.0, crease = 0.0;
        std::vector<Handle(Geom_BSplineSurface)> twins;
        for (const auto& s : surfaces) twins.push_back(OrvaneOcctTwins::SurfaceTwin(*s));
        for (const auto& twin : twins) {
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            for (int i = 0; i <= 60; ++i) {
                for (int j = 0; j <= 12; ++j) {
                    const gp_Pnt p = twin->Value(u0 + (u1 - u0) * i / 60.0, v0 + (v1 - v0) * j / 12.0);
                    worst = std::max(worst, DistanceToImage(a, p.X(), p.Z()));
                }
            }
        }
        // The shared edge: the end of the patch nearer the origin, the start of
        // the other (the morph keeps each patch's parameters).
        const int first = twins[0]->Value(0.5, 0.5).X() < twins[1]->Value(0.5, 0.5).X() ? 0 : 1;
        for (int j = 0; j <= 20; ++j) {
            double u0, u1, v0, v1;
            twins[first]->Bounds(u0, u1, v0, v1);
            const double v = v0 + (v1 - v0) * j / 20.0;
            GeomLProp_SLProps left(twins[first], u1, v, 1, 1e-9);
            twins[1 - first]->Bounds(u0, u1, v0, v1);
            GeomLProp_SLProps right(twins[1 - first], u0, v0 + (v1 - v0) * j / 20.0, 1, 1e-9);
            ASSERT_TRUE(left.IsNormalDefined() && right.IsNormalDefined());
            EXPECT_LT(left.Value().Distance(right.Value()), 0.02);
            crease = std::max(crease, left.Normal().Angle(right.Normal()));
        }
        std::printf("a %.2f: %.4g off the image, crease %.3g deg\n", a, worst, crease * 180.0 / M_PI);
        EXPECT_LT(worst, 0.01);
        EXPECT_LT(crease, 0.5 * M_PI / 180.0);
    }
}

// The crease as a designer measures it on the result: normals by central
// differences at 101 points along each patch's shared boundary, each matched
// to the nearest point of the other patch, both ways. Over a table of bends
// of the parabolic sheet, an S-bend of a cubic sheet and a joint away from
// the sheet's axis, every morph answered meets within half a degree, and
// one that cannot is refused with its message and no result.
TEST_F(MorphSmoothJoint, TheCreaseMeasuredAlongTheJointStaysWithinHalfADegree) {
    struct Row {
        std::string name;
        HevKrRefPtr<KrxNurbsDiPar> target;
        double joint;
        bool apart;
    };
    auto named = [](const char* format, double value) {
        char text[48];
        std::snprintf(text, sizeof(text), format, value);
        return std::string(text);
    };
    std::vector<Row> rows;
    for (const double a : {0.005, 0.01, 0.02, 0.03, 0.035, 0.04, 0.045, 0.05, 0.06}) {
        const double c = 2500.0 * a;
        rows.push_back({named("parabola a %.3f", a), Sheet(0, 100, 0, 80, 3, 2, {c, -c, c}), 50.0, false});
        rows.push_back({named("parabola a %.3f, two objects", a), Sheet(0, 100, 0, 80, 3, 2, {c, -c, c}), 50.0, true});
    }
    for (const double h : {10.0, 25.0, 40.0})
        rows.push_back({named("S-bend h %.0f", h), Sheet(0, 100, 0, 80, 4, 2, {0, h, -h, 0}), 50.0, false});
    for (const double joint : {37.0, 63.0})
        rows.push_back({named("parabola a 0.04, joint %.0f", joint), Sheet(0, 100, 0, 80, 3, 2, {100.0, -100.0, 100.0}),
                        joint, false});
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Build(*row.target, row.joint, row.apart);
        const int answer = op->Execute(0);
        if (answer != 0) {
            std::printf("%s: refused\n", row.name.c_str());
            EXPECT_EQ(answer, 3);
            EXPECT_FALSE(op->GetResult());
            EXPECT_TRUE(Posted("MorphingError"));
            continue;
        }
        ++made;
        HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 2u);
        const Handle(Geom_BSplineSurface) first = OrvaneOcctTwins::SurfaceTwin(*surfaces[0]);
        const Handle(Geom_BSplineSurface) second = OrvaneOcctTwins::SurfaceTwin(*surfaces[1]);
        const double crease = std::max(CreaseAlongBoundary(first, second), CreaseAlongBoundary(second, first));
        std::printf("%s: crease %.3f deg\n", row.name.c_str(), crease * 180.0 / M_PI);
        EXPECT_LE(crease, 0.5 * M_PI / 180.0);
    }
    // The gentle bends are morphed, not refused.
    EXPECT_GE(made, 4);
}

// A target with a kink under the joint: the morph would crease faces that
// met smoothly, so it refuses with its message and leaves no result.
TEST_F(MorphSmoothJoint, AMorphThatWouldCreaseASmoothJointIsRefused) {
    // z = 0.2 |x - 50|: two straight spans meeting at x = 50.
    const KrxKnotVector ku(2, 3, std::vector<double>{0.0, 0.5, 1.0}.data(), std::vector<int>{2, 1, 2}.data());
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto kinked = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    const double xs[3] = {0.0, 50.0, 100.0}, zs[3] = {10.0, 0.0, 10.0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) kinked->SetControlPoint(i, j, Krx3DPoint(xs[i], 80.0 * j, zs[i]));
    Build(*kinked);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_TRUE(Posted("MorphingError"));
}

}  // namespace morph_smooth_joint_test
