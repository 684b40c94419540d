// The fillet feature between a floor and a post standing on it, run for real
// (no scripted topology operator), checked against the rolling ball: a ball
// of radius r touching the plane z = 0 and the cylinder of radius R about the
// z axis from outside has its centre on the circle of radius R + r at height
// r. So every point of the fillet lies at distance r from that circle, the
// contact on the floor is the circle of radius R + r at z = 0 and the contact
// on the post is the circle of radius R at z = r.
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPostRadius = 20.0;
constexpr double kPostHeight = 60.0;
constexpr double kFloorHalf = 100.0;
// The fitting tolerance the fillet is built to.
constexpr double kFit = 0.01;

double Radial(const Krx3DPoint& p) { return std::hypot(p[0], p[1]); }

// Distance of the point to the ball centre circle: radius R + r about the z
// axis at height r.
double ToCentreCircle(const Krx3DPoint& p, double r) {
    return std::hypot(Radial(p) - (kPostRadius + r), p[2] - r);
}

enum class Kind { Floor, Post, Fillet };

// Which support a face lies on, told by a 5 x 5 sample of its surface: the
// trimmed supports keep their whole surface, the fillet lies on neither.
Kind KindOf(HevKrTopFace& face) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face.GetSurface(surface, true) || !surface) {
        return Kind::Fillet;
    }
    bool floor = true;
    bool post = true;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double uv[2] = {surface->GetStartU() + (surface->GetEndU() - surface->GetStartU()) * i / 4.0,
                                  surface->GetStartV() + (surface->GetEndV() - surface->GetStartV()) * j / 4.0};
            Krx3DPoint p;
            surface->EvaluatePointTo(uv, p);
            floor = floor && std::fabs(p[2]) < 1e-6;
            post = post && std::fabs(Radial(p) - kPostRadius) < 1e-6;
        }
    }
    return floor ? Kind::Floor : post ? Kind::Post : Kind::Fillet;
}

class FilletPostOnFloorTest : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    // The floor on the host's plane surface itself or on its NURBS form (a
    // bilinear patch), and the post on the NURBS cylinder ruled between its
    // foot and top circles.
    void AddModel(bool planeSurface) {
        const ON_3dmObjectAttributes floorName = Named(u"Floor");
        m_floor = AddFloor(kFloorHalf, planeSurface, &floorName);
        const ON_3dmObjectAttributes postName = Named(u"Post");
        m_post = AddPost(kPostRadius, kPostHeight, &postName);
        ASSERT_NE(m_floor, nullptr);
        ASSERT_NE(m_post, nullptr);
    }

    // The fillet feature with the floor as first and the post as second
    // support, built once with the radius.
    HevKrRefPtr<RynFilletOperator220> Build(double radius, int& answer) {
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_floor, m_post, list);
        // A constant radius: the end radius follows the start radius, as the
        // fillet controller sets it for a fillet that is not variable.
        // Tangent continuity on both sides: a circular section, the ball's.
        fillet_feature_test::SetRollingBall(*list, radius, radius);
        answer = fillet_feature_test::BuildOnce(*op);
        return op;
    }

    static std::string Messages() { return fillet_feature_test::PostedMessages(); }

    void CheckAgainstTheBall(double r);

    const CRhinoObject* m_floor = nullptr;
    const CRhinoObject* m_post = nullptr;
};

// Points along every edge of a wire body, 40 per edge.
std::vector<Krx3DPoint> EdgePoints(const HevKrTopFilletOperator::ObjectHolder& wire) {
    std::vector<Krx3DPoint> points;
    HevKrRefPtr<HevKrTopBody> body(wire);
    if (!body) {
        return points;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (auto& edge : edges) {
        double t0 = 0.0;
        double t1 = 0.0;
        edge->GetDomain(t0, t1);
        for (int k = 0; k <= 39; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / 39.0, p);
            points.push_back(p);
        }
    }
    return points;
}

// The closed-form checks of the fillet built with radius r on the model in
// the document.
void FilletPostOnFloorTest::CheckAgainstTheBall(double r) {
    {
        SCOPED_TRACE("radius " + std::to_string(r));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        int answer = -1;
        HevKrRefPtr<RynFilletOperator220> op = Build(r, answer);
        HevKrTopFilletOperator* top = op->GetTopFilletOperator();
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(answer, 0) << "messages:" << Messages();
        HevKrTopFilletOperator::ObjectHolder result;
        top->GetResult(result);
        HevKrRefPtr<HevKrTopBody> body(result);
        ASSERT_TRUE(body);

        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        std::vector<HevKrRefPtr<HevKrTopFace>> fillet;
        for (auto& face : faces) {
            if (KindOf(*face) == Kind::Fillet) {
                fillet.push_back(face);
            }
        }
        ASSERT_FALSE(fillet.empty()) << faces.size() << " faces, none off the supports";

        // 400 points spread over the fillet faces, each on a grid of its
        // surface's domain.
        const int perFace = (400 + static_cast<int>(fillet.size()) - 1) / static_cast<int>(fillet.size());
        const int across = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perFace)))));
        int sampled = 0;
        double worst = 0.0;
        double lowest = 1e9, highest = -1e9, nearest = 1e9, farthest = -1e9;
        for (auto& face : fillet) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            ASSERT_TRUE(face->GetSurface(surface, true) && surface);
            for (int i = 0; i < across && sampled < 400; ++i) {
                for (int j = 0; j < across && sampled < 400; ++j) {
                    const double uv[2] = {
                        surface->GetStartU() + (surface->GetEndU() - surface->GetStartU()) * i / (across - 1),
                        surface->GetStartV() + (surface->GetEndV() - surface->GetStartV()) * j / (across - 1)};
                    Krx3DPoint p;
                    surface->EvaluatePointTo(uv, p);
                    worst = std::max(worst, std::fabs(ToCentreCircle(p, r) - r));
                    lowest = std::min(lowest, p[2]);
                    highest = std::max(highest, p[2]);
                    nearest = std::min(nearest, Radial(p));
                    farthest = std::max(farthest, Radial(p));
                    ++sampled;
                }
            }
        }
        EXPECT_GE(sampled, 400);
        EXPECT_LE(worst, kFit) << "over " << sampled << " points on " << fillet.size() << " faces";
        // The quarter of the ball's section between the supports, outside
        // the post and above the floor.
        EXPECT_GE(lowest, -kFit);
        EXPECT_LE(highest, r + kFit);
        EXPECT_GE(nearest, kPostRadius - kFit);
        EXPECT_LE(farthest, kPostRadius + r + kFit);

        // The contact lines.
        const std::vector<Krx3DPoint> onFloor = EdgePoints(top->support1TrimWire);
        const std::vector<Krx3DPoint> onPost = EdgePoints(top->support2TrimWire);
        ASSERT_FALSE(onFloor.empty());
        ASSERT_FALSE(onPost.empty());
        double floorOff = 0.0;
        for (const Krx3DPoint& p : onFloor) {
            floorOff = std::max({floorOff, std::fabs(p[2]), std::fabs(Radial(p) - (kPostRadius + r))});
        }
        double postOff = 0.0;
        for (const Krx3DPoint& p : onPost) {
            postOff = std::max({postOff, std::fabs(p[2] - r), std::fabs(Radial(p) - kPostRadius)});
        }
        EXPECT_LE(floorOff, kFit);
        EXPECT_LE(postOff, kFit);
    }
}

TEST_F(FilletPostOnFloorTest, TheFilletIsTheRollingBallsSweep) {
    AddModel(false);
    for (double r : {5.0, 8.0}) {
        CheckAgainstTheBall(r);
    }
}

// The same model with the floor on the host's plane surface: its kernel
// surface comes from the plane's exact NURBS form, and the fillet takes it
// as a support face like any other.
TEST_F(FilletPostOnFloorTest, AFloorOnThePlaneSurfaceGivesTheSameFillet) {
    AddModel(true);
    for (double r : {5.0, 8.0}) {
        CheckAgainstTheBall(r);
    }
}

// A ball whose contact with the floor would lie beyond the floor's edge (the
// post's radius plus the ball's beyond the floor's half width) cannot roll
// there; a smaller one can. The designer is told that the radius is what is
// wrong, not that the supports may be missing; nothing is made and the
// supports stay as they were.
TEST_F(FilletPostOnFloorTest, ARadiusTheFloorCannotHoldIsNamedAsTheCause) {
    AddModel(false);
    for (double r : {kFloorHalf, 4.0 * kFloorHalf}) {
        SCOPED_TRACE("radius " + std::to_string(r));
        ASSERT_GT(kPostRadius + r, kFloorHalf);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        int answer = -1;
        HevKrRefPtr<RynFilletOperator220> op = Build(r, answer);
        EXPECT_EQ(answer, 3);
        EXPECT_FALSE(op->GetResult());
        const std::string said = Messages();
        EXPECT_NE(said.find("RadiusTooLargeForSupports"), std::string::npos) << "messages:" << said;
        EXPECT_EQ(said.find("InternalError"), std::string::npos) << "messages:" << said;
        HevKrTopFilletOperator* top = op->GetTopFilletOperator();
        ASSERT_NE(top, nullptr);
        EXPECT_FALSE(top->support1Trimmed);
        EXPECT_FALSE(top->support2Trimmed);
    }
    // Within the floor the same supports take the ball.
    CheckAgainstTheBall(0.5 * (kFloorHalf - kPostRadius));
}

}  // namespace
