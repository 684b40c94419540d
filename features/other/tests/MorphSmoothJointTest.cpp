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
    void Build(const KrxNurbsDiPar& target) {
        SetInput(u"AnaGeometry", Doc()->AddBrepObject(*Brep(*Sheet(0, 100, 0, 80, 3, 2, {0, 0, 0}))));
        SetInput(u"RefGeometry", Doc()->AddBrepObject(*Brep(target)));
        std::unique_ptr<ON_Brep> left = Brep(*Sheet(20, 50, 15, 50, 4, 4, {4, 4, 4, 4}));
        std::unique_ptr<ON_Brep> right = Brep(*Sheet(50, 80, 15, 50, 4, 4, {4, 4, 4, 4}));
        ON_SimpleArray<ON_Brep*> both;
        both.Append(left.get());
        both.Append(right.get());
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
