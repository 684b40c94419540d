// A radius law round a closed ring: a post standing on a floor, no spine
// curve. The run builds its spine round the post; the law runs once round
// it, so the chain comes back to its start one step beside itself (the
// law's first radius against its last). The floor must still be cut along
// the fillet's contact and joined with it, and every cross section of the
// fillet must be the ball of the law's radius at its place round the post,
// measured apart from the fillet: the ball's centre at that radius from both
// supports by a brute-force closest point on each support surface.
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletStationChecks.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kRingPostR = 20.0;
constexpr double kRingHalf = 100.0;

Krx3DPoint RingAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// Brute-force distance from the point to the whole support surface.
double RingSupportDistance(const KrxNurbsDiPar& s, const Krx3DPoint& p) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    const double rect[4] = {u0, u1, v0, v1};
    const double P[3] = {p[0], p[1], p[2]};
    return KrxSurfaceBruteForce::NearestDistance(s, P, rect, nullptr, 80);
}

bool RingOnSupport(const Krx3DPoint& p, double tol) {
    return std::fabs(p[2]) < tol || std::fabs(std::hypot(p[0], p[1]) - kRingPostR) < tol;
}

// The circle through three points: its centre and radius.
void RingCircle(const Krx3DPoint& a, const Krx3DPoint& m, const Krx3DPoint& b, Krx3DPoint& centre, double& radius) {
    const Krx3DVector ab = b - a, am = m - a;
    const Krx3DVector n = am.Cross(ab);
    const Krx3DVector t = n.Cross(am) * ab.Dot(ab) + ab.Cross(n) * am.Dot(am);
    centre = a + t * (0.5 / n.Dot(n));
    radius = (a - centre).Length();
}

class FilletVariableRing : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletVariableRing, ALawRoundAPostCutsTheFloorAlongTheContactAndEverySectionIsTheLawsBall) {
    const struct {
        double first, last;
    } cases[] = {{3.0, 5.0}, {5.0, 8.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.last));
        const fillet_pairs::Supports pair = fillet_pairs::PostOnFloor(kRingPostR, 60.0, kRingHalf);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, c.first);
        op->SetRadii(c.first, c.last, 1.5, 0);
        op->filletKind = 1;
        op->firstAttempt = false;
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        const double tol = op->approxTolerance;
        ASSERT_TRUE(op->spineWire);
        EXPECT_TRUE(op->spineWire->IsClosed());
        // Both supports are cut: the law's step does not leave the contacts
        // open, and on the post, where the step runs beside the seam, the
        // cut is made with the seam moved half way round.
        EXPECT_EQ(trimmed, 3);

        // Stations on the spine by brute force: the spine point nearest to
        // the section's middle, refined by golden section.
        auto shareOf = [&](const Krx3DPoint& point) {
            return fillet_stations::ShareAlongSpine(*op->spineWire, {point[0], point[1], point[2]});
        };

        HevKrRefPtr<HevKrTopBody> fillet(op->resultCopy);
        ASSERT_TRUE(fillet);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        fillet->GetFaces(faces);
        double toFloor = 0.0, toPost = 0.0, toLaw = 0.0, offCircle = 0.0;
        int sections = 0;
        for (auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            ASSERT_TRUE(face->GetSurface(surface, true) && surface);
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            const double um = 0.5 * (u0 + u1);
            const bool vAcross = RingOnSupport(RingAt(*surface, um, v0), tol) && RingOnSupport(RingAt(*surface, um, v1), tol);
            const double t0 = vAcross ? u0 : v0, t1 = vAcross ? u1 : v1;
            auto at = [&](double t, double s) {
                return vAcross ? RingAt(*surface, t, v0 + (v1 - v0) * s) : RingAt(*surface, u0 + (u1 - u0) * s, t);
            };
            for (int i = 0; i < 40; ++i) {
                const double t = t0 + (t1 - t0) * (i + 0.5) / 40.0;
                const Krx3DPoint a = at(t, 0.0), m = at(t, 0.5), b = at(t, 1.0);
                Krx3DPoint centre;
                double radius = 0.0;
                RingCircle(a, m, b, centre, radius);
                for (int j = 1; j < 10; ++j) {
                    offCircle = std::max(offCircle, std::fabs((at(t, j / 10.0) - centre).Length() - radius));
                }
                toFloor = std::max(toFloor, std::fabs(RingSupportDistance(*pair.s1, centre) - radius));
                toPost = std::max(toPost, std::fabs(RingSupportDistance(*pair.s2, centre) - radius));
                const double share = shareOf(a + (b - a) * 0.5);
                if (share > 0.01 && share < 0.99) {
                    toLaw = std::max(toLaw, std::fabs(radius - (c.first + (c.last - c.first) * share)));
                }
                ++sections;
            }
        }
        std::printf("law %.0f -> %.0f: trim status %d, %d sections, off circle %.2e, centre to floor %.2e, to post "
                    "%.2e, radius to law %.2e\n",
                    c.first, c.last, trimmed, sections, offCircle, toFloor, toPost, toLaw);
        EXPECT_GT(sections, 0);
        EXPECT_LE(offCircle, tol);
        EXPECT_LE(toFloor, tol);
        EXPECT_LE(toPost, tol);
        EXPECT_LE(toLaw, tol);

        // The floor's new boundary runs along the fillet's floor contact and
        // across the step; the floor keeps what lies outside the fillet.
        HevKrRefPtr<HevKrTopBody> floor(op->support1Trimmed);
        ASSERT_TRUE(floor);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        floor->GetEdges(edges);
        double holeOff = 0.0;
        int holePoints = 0;
        for (auto& edge : edges) {
            double e0 = 0.0, e1 = 0.0;
            edge->GetDomain(e0, e1);
            for (int k = 0; k < 30; ++k) {
                Krx3DPoint p;
                edge->Evaluate(e0 + (e1 - e0) * k / 29.0, p);
                if (std::max(std::fabs(p[0]), std::fabs(p[1])) > kRingHalf - 1e-6) continue;
                const double rho = std::hypot(p[0], p[1]);
                // Between the law's smallest and largest contact circle.
                EXPECT_GE(rho, kRingPostR + c.first - tol);
                EXPECT_LE(rho, kRingPostR + c.last + tol);
                const double d = fillet_pairs::FaceDistance(fillet, p);
                holeOff = std::max(holeOff, d);
                ++holePoints;
            }
        }
        EXPECT_GT(holePoints, 0);
        // Every hole point lies on the fillet's boundary (the contact) or on
        // the straight step between its two ends.
        EXPECT_LE(holeOff, c.last - c.first + tol);
        for (int k = 0; k < 8; ++k) {
            const double angle = (k + 0.5) * M_PI / 4.0;
            const double outside = kRingPostR + c.last + 1.0, inside = kRingPostR + 0.5 * c.first;
            EXPECT_LT(fillet_pairs::FaceDistance(floor, Krx3DPoint(outside * std::cos(angle), outside * std::sin(angle), 0)), 1e-6);
            EXPECT_GT(fillet_pairs::FaceDistance(floor, Krx3DPoint(inside * std::cos(angle), inside * std::sin(angle), 0)), 0.4);
        }

        // The post keeps its wall above the contact, whose height is the
        // law's radius round the post: the wall loses 2 pi R times the
        // law's mean; the cut's points lie between the law's two heights.
        HevKrRefPtr<HevKrTopBody> post(op->support2Trimmed);
        ASSERT_TRUE(post);
        const ON_Brep* postBrep = OperatorTest::BrepOf(op->support2Trimmed.Get());
        ASSERT_NE(postBrep, nullptr);
        TopoDS_Shape postShape;
        std::string postWhy;
        zh::ToShape(*postBrep, 1e-6, postShape, nullptr, &postWhy);
        ASSERT_FALSE(postShape.IsNull()) << postWhy;
        EXPECT_TRUE(BRepCheck_Analyzer(postShape).IsValid());
        GProp_GProps postProperties;
        BRepGProp::SurfaceProperties(postShape, postProperties, 1e-9);
        EXPECT_NEAR(postProperties.Mass(), 2.0 * M_PI * kRingPostR * (60.0 - 0.5 * (c.first + c.last)),
                    2.0 * M_PI * kRingPostR * tol);
        std::vector<HevKrRefPtr<HevKrTopEdge>> postEdges;
        post->GetEdges(postEdges);
        int cutPoints = 0;
        for (auto& edge : postEdges) {
            double e0 = 0.0, e1 = 0.0;
            edge->GetDomain(e0, e1);
            Krx3DPoint start, end;
            edge->Evaluate(e0, start);
            edge->Evaluate(e1, end);
            // The seam and the step run straight up the wall.
            if (std::hypot(start[0] - end[0], start[1] - end[1]) < 1e-3) continue;
            for (int k = 0; k < 30; ++k) {
                Krx3DPoint p;
                edge->Evaluate(e0 + (e1 - e0) * k / 29.0, p);
                if (p[2] > c.last + 1.0) continue;  // the top circle
                EXPECT_NEAR(std::hypot(p[0], p[1]), kRingPostR, tol);
                EXPECT_GE(p[2], c.first - tol);
                EXPECT_LE(p[2], c.last + tol);
                ++cutPoints;
            }
        }
        EXPECT_GT(cutPoints, 0);
        for (int k = 0; k < 8; ++k) {
            const double angle = (k + 0.5) * M_PI / 4.0, x = kRingPostR * std::cos(angle), y = kRingPostR * std::sin(angle);
            EXPECT_LT(fillet_pairs::FaceDistance(post, Krx3DPoint(x, y, c.last + 1.0)), 1e-6);
            EXPECT_GT(fillet_pairs::FaceDistance(post, Krx3DPoint(x, y, c.first - 1.0)), 0.9);
        }

        // The joined body is valid.
        const ON_Brep* brep = OperatorTest::BrepOf(op->filletResult.Get());
        ASSERT_NE(brep, nullptr);
        TopoDS_Shape shape;
        std::string why;
        zh::ToShape(*brep, 1e-6, shape, nullptr, &why);
        ASSERT_FALSE(shape.IsNull()) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    }
}
