// The full round of a rib as the fillet build makes it: the tri-tangent step
// with the installed implementation gives the hold curve on the first wall,
// and the ordinary fillet between the walls, held to that curve, is the
// envelope of the balls touching both walls and the top. The balls are the
// test's own closed form (three planes: c(r) = N^-1 (d + r (1, 1, 1))).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"
#include "operators/fillet/tests/TriTangentRibFillet.h"
#include "operators/profile/tests/TriTangentRibs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

using namespace tri_tangent_ribs;

int CountMessages(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    int n = 0;
    for (const auto& m : messages) n += m->GetId() != nullptr && std::string(m->GetId()) == id ? 1 : 0;
    return n;
}

class TriTangentFilletRun : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        UtilityTest::FreshFactoryTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrInstallTriTangentFilletImplementation();
    }
    void TearDown() override {
        InstallTriTangentFilletImplementationMaker(nullptr);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }

    // The build's order: the tri-tangent step, then the fillet's settings
    // with the hold curve it gave (kind 4), then the run. False when the
    // step found no hold curve.
    bool Build(const RibModel& m, HevKrTopObject* third, int thirdSide, HevKrRefPtr<HevKrTopFilletOperator310>& op) {
        const fillet_feature::Settings settings = RibFilletSettings(m);
        fillet_feature::Driver driver(settings);
        driver.withPick = false;
        op = RibFilletOperator(config);
        if (!op) return false;
        const HevKrTriTangentFilletInputs inputs = RibTriTangentInputs(m, third, thirdSide, settings.approxTolerance);
        int c1 = settings.continuity, c2 = settings.continuity2;
        HevKrRefPtr<HevKrTopObject> hold;
        if (!RunTriTangentFillet(config, driver.journal, inputs, c1, c2, op.Get(), hold)) return false;
        SetUpHeldRibFillet(*op, driver, m, hold);
        int trimmed = -1;
        return op->Run(trimmed);
    }

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
};

TEST_F(TriTangentFilletRun, TheFilletHeldToTheTriTangentCurveIsTheEnvelopeOfTheBalls) {
    for (const Rib& rib : {Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0}, Rib{"ConstantWidth", {10, 0, 0}, {10, 80, 0}, 0.0},
                           Rib{"TiltedTop", {16, 0, 0}, {8, 80, 0}, 10.0}}) {
        SCOPED_TRACE(rib.name);
        const RibModel m = MakeRib(rib);
        HevKrRefPtr<HevKrTopFilletOperator310> op;
        ASSERT_TRUE(Build(m, m.top.Get(), m.sides[2], op));
        EXPECT_EQ(CountMessages("TriTangentFilletNotPossible"), 0);
        EXPECT_GT(op->triTangentDirection.Length(), 0.0);
        auto* body = dynamic_cast<HevKrTopBody*>(op->filletResult.Get());
        ASSERT_NE(body, nullptr);
        const double tol = op->approxTolerance;

        // 400 points on the fillet's faces (inside their trims).
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        {
            // The result holds the trimmed supports beside the fillet: the
            // fillet's faces are those off both walls.
            std::vector<HevKrRefPtr<HevKrTopFace>> all;
            body->GetFaces(all);
            for (const auto& face : all) {
                Krx3DPoint mid;
                face->GetMidPoint(mid, true);
                if (m.wallA->ClosestPoint(mid, nullptr, nullptr, 0.0) > tol &&
                    m.wallB->ClosestPoint(mid, nullptr, nullptr, 0.0) > tol)
                    faces.push_back(face);
            }
        }
        ASSERT_FALSE(faces.empty());
        // A grid over each face's surface, kept where it lies on the face,
        // made finer until at least 400 points remain.
        std::vector<Krx3DPoint> points;
        for (int perFace = static_cast<int>(std::ceil(std::sqrt(400.0 / faces.size()))); points.size() < 400;
             perFace += 2) {
            points.clear();
            for (const auto& face : faces) {
                HevKrRefPtr<KrxNurbsDiPar> s;
                face->GetSurface(s, true);
                ASSERT_TRUE(s);
                for (int i = 0; i < perFace; ++i) {
                    for (int j = 0; j < perFace; ++j) {
                        const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / (perFace - 1.0),
                                              s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / (perFace - 1.0)};
                        if (!face->IsPointOnFace(uv[0], uv[1], true, true, 0.001)) continue;
                        Krx3DPoint p;
                        face->EvaluatePointTo(uv[0], uv[1], p);
                        points.push_back(p);
                    }
                }
            }
            ASSERT_LT(perFace, 200);
        }
        // On the envelope: min over the balls of |p - c| - r is 0 (with
        // parallel walls the centres run along a line at depth width / 2).
        Krx3DPoint probe;
        const bool parallel = !ClosedFormCentre(m.planes, 1.0, probe);
        const double halfWidth = std::fabs(m.planes[0].d + m.planes[1].d) / 2.0;
        const auto centre = [&](double s, double& r) {
            Krx3DPoint c;
            if (parallel) {
                r = halfWidth;
                const Krx3DVector n = m.planes[2].n;
                c = Krx3DPoint(r, s, (m.planes[2].d + r - n[0] * r - n[1] * s) / n[2]);
            } else {
                r = s;
                ClosedFormCentre(m.planes, r, c);
            }
            return c;
        };
        double worst = 0.0, highest = -1e300;
        for (const Krx3DPoint& p : points) {
            const double gap = MinimumOver(
                [&](double s) {
                    double r = 0.0;
                    const Krx3DPoint c = centre(s, r);
                    return p.DistanceTo(c) - r;
                },
                parallel ? -20.0 : 0.5, parallel ? 100.0 : 20.0);
            worst = std::max(worst, std::fabs(gap));
            highest = std::max(highest, -m.planes[2].Height(p));
        }
        EXPECT_LT(worst, tol);
        // The fillet reaches the top and stays below it; where a section is
        // highest, its normal is the top's.
        EXPECT_LT(highest, tol);
        const double newNormalTolerance = 0.0017453292519943296;
        int sections = 0;
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> s;
            face->GetSurface(s, true);
            for (int i = 0; i <= 20; ++i) {
                const double u = s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 20.0;
                double best = 1e300, vBest = 0.0;
                for (int k = 0; k <= 4000; ++k) {
                    const double v = s->GetStartV() + (s->GetEndV() - s->GetStartV()) * k / 4000.0;
                    if (!face->IsPointOnFace(u, v, true, true, 0.001)) continue;
                    Krx3DPoint p;
                    face->EvaluatePointTo(u, v, p);
                    const double h = m.planes[2].Height(p);
                    if (h < best) {
                        best = h;
                        vBest = v;
                    }
                }
                if (best > 1e299) continue;
                Krx3DPoint p, mid;
                Krx3DVector normal;
                face->EvaluatePointAndNormal(u, vBest, p, normal);
                // Only the sections that run over the whole width reach the top.
                if (best > tol) continue;
                ++sections;
                const double cosine = std::fabs(normal.Dot(m.planes[2].n)) / normal.Length();
                EXPECT_LT(std::acos(std::min(1.0, cosine)), newNormalTolerance) << "u " << u;
            }
        }
        EXPECT_GE(sections, 10);

        // The contact lines on the walls are c(r) - r n_i.
        for (int wall = 0; wall < 2; ++wall) {
            HevKrRefPtr<HevKrTopObject> contact = wall == 0 ? op->support1TrimWire : op->support2TrimWire;
            auto* line = dynamic_cast<HevKrTopBody*>(contact.Get());
            ASSERT_NE(line, nullptr);
            for (int k = 0; k <= 8; ++k) {
                const double s = parallel ? 5.0 + 70.0 * k / 8.0 : 4.3 + 3.4 * k / 8.0;
                double r = 0.0;
                const Krx3DPoint c = centre(s, r);
                EXPECT_LT(line->ClosestPoint(c - m.planes[wall].n * r, nullptr, nullptr, 0.0), tol)
                    << "wall " << wall << " at " << s;
            }
        }
    }
}

// A top no ball between the walls can reach: no hold curve, the message,
// and no fillet.
TEST_F(TriTangentFilletRun, AnUnreachableTopGivesNoFillet) {
    const RibModel m = MakeRib(Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0});
    HevKrRefPtr<HevKrTopBody> high = SurfaceBody(Bilinear({-2, 0, 230}, {20, 0, 230}, {-2, 80, 230}, {20, 80, 230}));
    HevKrRefPtr<HevKrTopFilletOperator310> op;
    EXPECT_FALSE(Build(m, high.Get(), SideTowards(high, Krx3DPoint(8, 40, 300)), op));
    EXPECT_EQ(CountMessages("TriTangentFilletNotPossible"), 1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->filletResult);
}

}  // namespace
