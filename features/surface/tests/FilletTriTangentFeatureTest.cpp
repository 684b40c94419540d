// The fillet feature with a third surface, run for real on a tapered rib in a
// stand-in document: walls x = 0 and the vertical plane through (16, 0) and
// (8, 80), top z = 30, as three plane faces. The build runs the tri-tangent
// fillet with the installed implementation, then the fillet held to its
// curve; the result is the full round, measured against the test's own
// closed form of the balls touching three planes, c(r) = N^-1 (d + r (1, 1, 1)).
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"
#include "operators/profile/tests/TriTangentRibs.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace tri_tangent_ribs;

class FilletTriTangentFeatureTest : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    void SetUp() override {
        fillet_feature_test::FilletFeatureDocumentTest::SetUp();
        HevKrInstallTriTangentFilletImplementation();
    }
    void TearDown() override {
        InstallTriTangentFilletImplementationMaker(nullptr);
        fillet_feature_test::FilletFeatureDocumentTest::TearDown();
    }

    const CRhinoObject* AddPlaneFace(const ON_3dPoint& origin, const ON_3dVector& x, const ON_3dVector& y,
                                     double width, double height, const char16_t* name) {
        ON_PlaneSurface plane(ON_Plane(origin, x, y));
        plane.SetExtents(0, ON_Interval(0, width), true);
        plane.SetExtents(1, ON_Interval(0, height), true);
        ON_Brep brep;
        brep.NewFace(plane);
        const ON_3dmObjectAttributes attributes = Named(name);
        return Doc()->AddBrepObject(brep, &attributes);
    }
};

TEST_F(FilletTriTangentFeatureTest, AThirdSurfaceGivesTheFullRoundOfTheRib) {
    // Normals: wall A +x (towards the rib), wall B outwards, the top up.
    const CRhinoObject* wallA = AddPlaneFace({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 80, 30, u"WallA");
    ON_3dVector along(-8, 80, 0);
    const double length = along.Length();
    along.Unitize();
    const CRhinoObject* wallB = AddPlaneFace({16, 0, 0}, along, {0, 0, 1}, length, 30, u"WallB");
    const CRhinoObject* top = AddPlaneFace({-2, 0, 30}, {1, 0, 0}, {0, 1, 0}, 22, 80, u"Top");
    ASSERT_TRUE(wallA && wallB && top);

    HevKrRefPtr<HevKrParList> list;
    HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(wallA, wallB, list);
    op->FindInput(u"Surface3")->SetFeatureInfos({HevKrFeatureInfo::FromObject(top)});
    fillet_feature_test::SetRollingBall(*list, 5.0, 5.0);
    list->SetBool(HevKrWString(u"OrientSurface1"), false);
    list->SetBool(HevKrWString(u"OrientSurface2"), true);
    list->SetBool(HevKrWString(u"OrientSurface3"), true);
    // A curvature-continuous request: the tri-tangent fillet is tangent.
    list->SetInt(HevKrWString(u"Continuity"), 2);
    // Both walls trimmed along their contact lines.
    list->SetBool(HevKrWString(u"TrimOption"), true);
    list->SetBool(HevKrWString(u"TrimOption2"), true);
    const int answer = fillet_feature_test::BuildOnce(*op);
    ASSERT_EQ(answer, 0) << "messages:" << fillet_feature_test::PostedMessages();
    EXPECT_EQ(list->GetInt(HevKrWString(u"Continuity")), 1);
    EXPECT_EQ(list->GetInt(HevKrWString(u"Continuity2")), 1);
    const std::string messages = fillet_feature_test::PostedMessages();
    EXPECT_NE(messages.find("TriTangentFilletWrongContinuity"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("TriTangentFilletNotPossible"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("TrimmingSupport"), std::string::npos) << messages;
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultTrimDone")), 3);

    HevKrTopFilletOperator* fillet = op->GetTopFilletOperator();
    ASSERT_NE(fillet, nullptr);
    const double tol = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    ASSERT_GT(tol, 0.0);
    HevKrTopFilletOperator::ObjectHolder result;
    fillet->GetResult(result);
    HevKrRefPtr<HevKrTopBody> body(result);
    ASSERT_TRUE(body);

    const Plane planes[3] = {PlaneThrough({0, 0, 0}, Krx3DVector(1, 0, 0)),
                             PlaneThrough({16, 0, 0}, Krx3DVector(-80, -8, 0)),
                             PlaneThrough({8, 0, 30}, Krx3DVector(0, 0, -1))};
    // The fillet's faces: those on none of the three planes.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces, filletFaces;
    body->GetFaces(faces);
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> s;
        ASSERT_TRUE(face->GetSurface(s, true) && s);
        bool onSupport = false;
        for (const Plane& plane : planes) {
            bool all = true;
            for (int i = 0; i < 5; ++i) {
                for (int j = 0; j < 5; ++j) {
                    const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 4.0,
                                          s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 4.0};
                    Krx3DPoint p;
                    s->EvaluatePointTo(uv, p);
                    all = all && std::fabs(plane.Height(p)) < 1e-6;
                }
            }
            onSupport = onSupport || all;
        }
        if (!onSupport) filletFaces.push_back(face);
    }
    ASSERT_FALSE(filletFaces.empty());
    int sampled = 0;
    double worst = 0.0, highest = -1e300;
    for (const auto& face : filletFaces) {
        HevKrRefPtr<KrxNurbsDiPar> s;
        ASSERT_TRUE(face->GetSurface(s, true) && s);
        const int across = 24;
        for (int i = 0; i < across; ++i) {
            for (int j = 0; j < across; ++j) {
                const double u = s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / (across - 1.0);
                const double v = s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / (across - 1.0);
                if (!face->IsPointOnFace(u, v, true, true, 0.001)) continue;
                Krx3DPoint p;
                face->EvaluatePointTo(u, v, p);
                const double gap = MinimumOver(
                    [&](double r) {
                        Krx3DPoint c;
                        ClosedFormCentre(planes, r, c);
                        return p.DistanceTo(c) - r;
                    },
                    0.5, 20.0);
                worst = std::max(worst, std::fabs(gap));
                highest = std::max(highest, -planes[2].Height(p));
                ++sampled;
            }
        }
    }
    EXPECT_GE(sampled, 400);
    EXPECT_LT(worst, tol);
    // Up to the top and not through it.
    EXPECT_LT(highest, tol);
    EXPECT_GT(highest, -0.1);

    // Each wall is trimmed along its whole contact line, from one end of the
    // rib to the other (where the round stops short of a wall's end, because
    // the other contact leaves its face, the cut runs on along the line): the
    // wall's faces in the result are the trapezoid below the line c(r) - r n,
    // area = length * (z at y = 0 + z at y = 80) / 2.
    const double lengths[2] = {80.0, std::sqrt(8.0 * 8.0 + 80.0 * 80.0)};
    for (int w = 0; w < 2; ++w) {
        auto contact = [&](double r) {
            Krx3DPoint c;
            EXPECT_TRUE(ClosedFormCentre(planes, r, c));
            return c - r * planes[w].n;
        };
        // The contact line is straight: z at the wall's ends y = 0 and y = 80
        // by linear interpolation in r.
        const Krx3DPoint a = contact(1.0), b = contact(2.0);
        auto zAt = [&](double y) { return a[2] + (b[2] - a[2]) * (y - a[1]) / (b[1] - a[1]); };
        const double expected = lengths[w] * (zAt(0.0) + zAt(80.0)) / 2.0;
        double area = 0.0;
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> s;
            ASSERT_TRUE(face->GetSurface(s, true) && s);
            Krx3DPoint p;
            const double uv[2] = {(s->GetStartU() + s->GetEndU()) / 2.0, (s->GetStartV() + s->GetEndV()) / 2.0};
            s->EvaluatePointTo(uv, p);
            Krx3DPoint corner;
            const double uv0[2] = {s->GetStartU(), s->GetStartV()};
            s->EvaluatePointTo(uv0, corner);
            if (std::fabs(planes[w].Height(p)) < 1e-6 && std::fabs(planes[w].Height(corner)) < 1e-6) {
                area += face->GetArea();
            }
        }
        EXPECT_NEAR(area, expected, 1e-3 * expected) << "wall " << w;
    }
}

}  // namespace
