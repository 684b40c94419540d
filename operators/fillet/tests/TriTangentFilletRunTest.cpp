// The full round of a rib as the fillet build makes it: the tri-tangent step
// with the installed implementation gives the hold curve on the first wall,
// and the ordinary fillet between the walls, held to that curve, is the
// envelope of the balls touching both walls and the top. The balls are the
// test's own closed form (three planes: c(r) = N^-1 (d + r (1, 1, 1))).
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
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
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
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

// Where two faces of the shape part most along an edge they share, taken
// as a reader of the body takes them: both faces at one parameter of the
// edge (each face's surface at its own curve on it), 400 samples with both
// ends, refined round the largest.
struct RoundSeam {
    double apart = 0.0;
    gp_Pnt where;
    int edges = 0;
};

RoundSeam WidestRoundSeam(const TopoDS_Shape& shape) {
    RoundSeam seam;
    const auto measure = [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        ++seam.edges;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const auto negated = [&](double t) {
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            return -s0.Value(a.X(), a.Y()).Distance(s1.Value(b.X(), b.Y()));
        };
        double at = c0.FirstParameter();
        const double found =
            -KrxGoldenSection::ScannedMinimum(negated, c0.FirstParameter(), c0.LastParameter(), 400, 60, &at);
        if (found > seam.apart) {
            seam.apart = found;
            seam.where = BRepAdaptor_Curve(edge).Value(at);
        }
    };
    fillet_figures::ForEachSharedEdge(shape, measure);
    return seam;
}

// The round joined with both walls cut along its contacts, over ribs whose
// walls end where the other wall's contact leaves it first (tapering either
// way: at the narrow end the contact on the upright wall stops inside it,
// and the wall is cut along the contact prolonged to its edge) and ribs
// whose contacts run out over both walls' ends: every edge two faces share
// (the contacts, the walls' own cut edges) has its faces within the
// tolerance of each other at one parameter, at its ends too, on the body in
// OpenCASCADE's form, which is valid; and where the round's free end stops
// inside the first wall, the cut wall has its corner at the round's corner
// (the closed-form ball whose foot on the second wall is at that wall's
// end). Each rib also with the second wall parametrised up the wall first
// and the top cut to the walls' upper edges, as a model drawn from planes
// has them.
TEST_F(TriTangentFilletRun, EveryEdgeOfTheRoundWithItsWallsMeetsAtOneParameter) {
    for (const Rib& rib : {Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0}, Rib{"Widening", {8, 0, 0}, {16, 80, 0}, 0.0},
                           Rib{"GentleTaper", {12, 0, 0}, {9, 80, 0}, 0.0},
                           Rib{"ConstantWidth", {10, 0, 0}, {10, 80, 0}, 0.0},
                           Rib{"TiltedTop", {16, 0, 0}, {8, 80, 0}, 10.0}}) {
        for (const bool upright : {false, true}) {
            SCOPED_TRACE(rib.name + (upright ? ", the second wall parametrised up first" : ""));
            RibModel m = MakeRib(rib);
            if (upright) {
                // The second wall with u up the wall and v along it, and a
                // level top the quadrilateral between the walls' upper edges.
                const Krx3DVector up(0, 0, 30);
                m.wallB = SurfaceBody(Bilinear(rib.wallB0, rib.wallB0 + up, rib.wallB1, rib.wallB1 + up));
                m.sides[1] = SideTowards(m.wallB, Krx3DPoint(0.25 * (rib.wallB0[0] + rib.wallB1[0]), 40, 15));
                if (rib.tilt == 0.0) {
                    m.top = SurfaceBody(Bilinear({0, 0, 30}, rib.wallB0 + up, {0, 80, 30}, rib.wallB1 + up));
                    m.sides[2] = SideTowards(m.top, Krx3DPoint(0.25 * (rib.wallB0[0] + rib.wallB1[0]), 40, 15));
                }
            }
            HevKrRefPtr<HevKrTopFilletOperator310> op;
            ASSERT_TRUE(Build(m, m.top.Get(), m.sides[2], op)) << "refused";
            ASSERT_TRUE(op->filletResult);
            EXPECT_TRUE(op->support1Trimmed);
            EXPECT_TRUE(op->support2Trimmed);
            std::string why;
            const TopoDS_Shape shape = fillet_peer::ShapeOfBody(op->filletResult, why);
            ASSERT_FALSE(shape.IsNull()) << why;
            const RoundSeam seam = WidestRoundSeam(shape);
            // Both contacts at least, and the walls' cut edges.
            EXPECT_GE(seam.edges, 2);
            EXPECT_LT(seam.apart, op->approxTolerance)
                << "apart at (" << seam.where.X() << ", " << seam.where.Y() << ", " << seam.where.Z() << ")";
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());

            // Where the ball's foot on the second wall reaches that wall's end
            // (y = 0 or 80) while its foot on the first wall is still inside it,
            // the round's free end meets the first wall there: the first wall,
            // cut, has its corner at that foot (the closed form: the centre
            // c(r) is linear in r, so is each foot c(r) - r n).
            const auto foot = [&](int wall, double r) {
                Krx3DPoint c;
                ClosedFormCentre(m.planes, r, c);
                return c - m.planes[wall].n * r;
            };
            Krx3DPoint probe;
            if (!ClosedFormCentre(m.planes, 1.0, probe)) continue;  // parallel walls: the contacts end together
            std::string whyWall;
            const TopoDS_Shape wallA = fillet_peer::ShapeOfBody(op->support1Trimmed, whyWall);
            ASSERT_FALSE(wallA.IsNull()) << whyWall;
            int corners = 0;
            for (const double end : {0.0, 80.0}) {
                const double y1 = foot(1, 1.0)[1], y2 = foot(1, 2.0)[1];
                const double r = 1.0 + (end - y1) / (y2 - y1);
                const Krx3DPoint corner = foot(0, r);
                const double inside = 10.0 * op->approxTolerance;
                if (!(corner[1] > inside && corner[1] < 80.0 - inside)) continue;
                ++corners;
                double nearest = HUGE_VAL;
                for (TopExp_Explorer v(wallA, TopAbs_VERTEX); v.More(); v.Next()) {
                    nearest = std::min(nearest, BRep_Tool::Pnt(TopoDS::Vertex(v.Current()))
                                                    .Distance(gp_Pnt(corner[0], corner[1], corner[2])));
                }
                EXPECT_LT(nearest, 0.1 * op->approxTolerance)
                    << "no corner of the cut wall at (" << corner[0] << ", " << corner[1] << ", " << corner[2] << ")";
            }
            EXPECT_EQ(corners, 1);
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
