// Face extrapolation: the free sides grow by their factors, the extended
// surface equals the source on the old domain and runs on curvature
// continuously (checked with OpenCASCADE's local properties on a twin), and
// curve chains grow at their two ends only.
#include "operators/base/HevKrTopExtrapolOperator.h"

#include "kernel/curves/KrxWire.h"
#include "kernel/continuity/tests/PatchNetSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A bicubic patch over [0, 4] x [1, 3] (parameters) and roughly 10 x 10 in
// space.
HevKrRefPtr<KrxNurbsDiPar> TopExtrapolOperatorPatch(double x0 = 0.0) {
    // Order 4 with a single span needs four control points per direction, so the patch is one
    // Bezier piece. The last two arguments say three coordinates per control point and no weights.
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 4.0, 0.001), KrxKnotVector(4, 1.0, 3.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = i / 3.0, y = j / 3.0;
            // Evenly spaced control values make x and y linear in the parameters: x = x0 + 10 u /
            // 4 and y = 10 (v - 1) / 2, so (4, 2) lands on x = x0 + 10, y = 5. Only z bends, which
            // gives the curvature checks something to compare.
            s->SetControlPoint(i, j, Krx3DPoint(x0 + 10.0 * x, 10.0 * y, 2.0 * std::sin(2.0 * x) * std::cos(y) + x * y));
        }
    }
    return s;
}

Krx3DPoint TopExtrapolOperatorAt(const KrxNurbsDiPar& s, double u, double v) {
    std::vector<double> p;
    const double uv[2] = {u, v};
    s.EvaluatePoint(uv, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Returns the operator set up but not yet run, so a test can still replace the factors before it
// calls Execute.
HevKrRefPtr<HevKrTopExtrapolOperator> Extrapolation(const HevKrTopExtrapolOperator::ObjectList& inputs,
                                                    double factor) {
    HevKrRefPtr<HevKrTopExtrapolOperator> op;
    CreateTopExtrapolOperator(op, nullptr);
    op->SetInput(inputs);
    // One factor goes to all four sides, so the tests do not depend on which argument belongs to
    // which side.
    op->SetFactors(factor, factor, factor, factor, true, 1);
    return op;
}

// Flattens the results to one entry per face, so the size of the list is the face count over all
// result bodies. Call it after Execute.
std::vector<HevKrRefPtr<KrxNurbsDiPar>> TopExtrapolOperatorResultSurfaces(const HevKrTopExtrapolOperator& op) {
    HevKrTopExtrapolOperator::ObjectList results;
    op.GetResults(results);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    for (const auto& result : results) {
        HevKrRefPtr<HevKrTopBody> body = result;
        // An entry that gives no body is passed over and shows up in the callers as a wrong count,
        // not as a null dereference here.
        if (!body) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> s;
            face->GetSurface(s, true);
            surfaces.push_back(s);
        }
    }
    return surfaces;
}

}  // namespace

TEST(TopExtrapolOperator, FreeSidesGrowByTheFactorAndTheSurfaceStaysG2) {
    auto source = TopExtrapolOperatorPatch();
    auto op = Extrapolation({UtilityTest::SurfaceBody(source)}, 1.5);
    ASSERT_TRUE(op->Execute());
    const auto surfaces = TopExtrapolOperatorResultSurfaces(*op);
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_TRUE(surfaces[0]);
    const KrxNurbsDiPar& extended = *surfaces[0];
    double ua, ub, va, vb;
    extended.GetDomain(ua, ub, va, vb);
    // [ub - 1.5 (ub - ua), ua + 1.5 (ub - ua)] on [0, 4] and [1, 3].
    EXPECT_NEAR(ua, 4.0 - 1.5 * 4.0, 1e-9);
    // Each factor scales the full old length measured from the opposite end. U becomes [-2, 6] and
    // V becomes [0, 4]: every side gains half the old length, so the total length doubles.
    EXPECT_NEAR(ub, 0.0 + 1.5 * 4.0, 1e-9);
    EXPECT_NEAR(va, 3.0 - 1.5 * 2.0, 1e-9);
    EXPECT_NEAR(vb, 1.0 + 1.5 * 2.0, 1e-9);

    // The old domain is the source.
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            // Steps of 0.5 in U and 0.25 in V, borders included. Both surfaces are evaluated at
            // the same parameters, so the extension must keep the old parametrization as well as
            // the old shape.
            const double u = 4.0 * i / 8, v = 1.0 + 2.0 * j / 8;
            EXPECT_LT(TopExtrapolOperatorAt(extended, u, v).DistanceTo(TopExtrapolOperatorAt(*source, u, v)), 1e-9) << u << " " << v;
        }
    }
    // Across the old boundary: position, normal and curvatures agree from
    // both sides (OpenCASCADE's local properties on the twin).
    Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(extended);
    const double h = 1e-6;
    const auto props = [&](double u, double v) {
        // Curvature needs second derivatives, hence order 2. The check in the next line is an
        // EXPECT because a fatal gtest assertion cannot be used in a lambda that returns a value.
        GeomLProp_SLProps p(twin, u, v, 2, 1e-9);
        EXPECT_TRUE(p.IsCurvatureDefined());
        return p;
    };
    // A point on the old boundary and the unit parameter direction that crosses it there.
    struct Across {
        double u0, v0, du, dv;
    };
    // One crossing for each old side: u = 0, u = 4, v = 1 and v = 3. The other coordinate stays
    // inside the old domain, away from the corners.
    for (const Across& a : {Across{0.0, 2.0, 1, 0}, Across{4.0, 1.7, 1, 0}, Across{1.3, 1.0, 0, 1},
                            Across{2.9, 3.0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << a.u0 << " " << a.v0);
        // Which of the two lies on the extension depends on the side: at u = 0 it is `before`, at
        // u = 4 it is `after`. The comparisons are symmetric, so this does not matter.
        GeomLProp_SLProps before = props(a.u0 - h * a.du, a.v0 - h * a.dv);
        GeomLProp_SLProps after = props(a.u0 + h * a.du, a.v0 + h * a.dv);
        // The two points are 2e-6 apart in the parameter, roughly 1e-5 in space, so the bound
        // leaves room for that step but not for a visible gap.
        EXPECT_LT(before.Value().Distance(after.Value()), 1e-4);
        // A cosine above 1 - 1e-9 means the normals differ by less than about 4.5e-5 radians.
        EXPECT_GT(before.Normal().Dot(after.Normal()), 1.0 - 1e-9);
        // Makes the tolerance relative for strong curvature and absolute near zero: curvatures 3
        // and -1 give scale 5 and a tolerance of 5e-4, a flat spot gives 1e-4.
        const double scale = 1.0 + std::fabs(before.MaxCurvature()) + std::fabs(before.MinCurvature());
        EXPECT_NEAR(before.MaxCurvature(), after.MaxCurvature(), 1e-4 * scale);
        EXPECT_NEAR(before.MinCurvature(), after.MinCurvature(), 1e-4 * scale);
        EXPECT_NEAR(before.MeanCurvature(), after.MeanCurvature(), 1e-4 * scale);
    }

    HevKrRefPtr<HevKrTopObject> joined;
    op->GetResult(joined);
    EXPECT_TRUE(joined);
}

// With factor 1 the formula returns the old ends, for example 4 - 1 * (4 - 0) = 0, so the domain
// and the points are held to the tighter bound of 1e-12.
TEST(TopExtrapolOperator, FactorsOfOneChangeNothing) {
    auto source = TopExtrapolOperatorPatch();
    auto op = Extrapolation({UtilityTest::SurfaceBody(source)}, 1.0);
    ASSERT_TRUE(op->Execute());
    const auto surfaces = TopExtrapolOperatorResultSurfaces(*op);
    ASSERT_EQ(surfaces.size(), 1u);
    double ua, ub, va, vb;
    surfaces[0]->GetDomain(ua, ub, va, vb);
    EXPECT_NEAR(ua, 0.0, 1e-12);
    EXPECT_NEAR(ub, 4.0, 1e-12);
    EXPECT_NEAR(va, 1.0, 1e-12);
    EXPECT_NEAR(vb, 3.0, 1e-12);
    for (double u : {0.0, 1.1, 4.0}) {
        for (double v : {1.0, 2.2, 3.0}) {
            EXPECT_LT(TopExtrapolOperatorAt(*surfaces[0], u, v).DistanceTo(TopExtrapolOperatorAt(*source, u, v)), 1e-12);
        }
    }
}

TEST(TopExtrapolOperator, ASharedSideStaysAndTheBodiesAreJoined) {
    // Two patches meeting along x = 10 (the U end of the first, the U start
    // of the second).
    auto left = TopExtrapolOperatorPatch(0.0);
    // Starting from a copy keeps the knots, so both patches have the domain [0, 4] x [1, 3]. The
    // loop then replaces all the control points.
    auto right = HevKrMakeRef<KrxNurbsDiPar>(*left);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            left->GetControlPoint(3 - i, j, p);
            // Mirrors the patch in the plane x = 10 and reverses the rows: row 3 of the first, at
            // x = 10, becomes row 0 of the second, and row 0, at x = 0, becomes row 3 at x = 20.
            // The common side therefore has identical control points.
            right->SetControlPoint(i, j, Krx3DPoint(20.0 - p[0], p[1], p[2]));
        }
    }
    auto op = Extrapolation({UtilityTest::SurfaceBody(left), UtilityTest::SurfaceBody(right)}, 1.5);
    ASSERT_TRUE(op->Execute());
    const auto surfaces = TopExtrapolOperatorResultSurfaces(*op);
    ASSERT_EQ(surfaces.size(), 2u);
    int sharedKept = 0;
    for (const auto& s : surfaces) {
        double ua, ub, va, vb;
        s->GetDomain(ua, ub, va, vb);
        EXPECT_NEAR(va, 0.0, 1e-9);
        EXPECT_NEAR(vb, 4.0, 1e-9);
        // One U side grew, the shared one stayed.
        const bool startKept = std::fabs(ua - 0.0) < 1e-9 && std::fabs(ub - 6.0) < 1e-9;
        // The first patch should keep u = 4 and grow to -2, the second should keep u = 0 and grow
        // to 6. Results may come in either order, so both forms are accepted for each face.
        const bool endKept = std::fabs(ua + 2.0) < 1e-9 && std::fabs(ub - 4.0) < 1e-9;
        EXPECT_TRUE(startKept || endKept) << ua << " " << ub;
        sharedKept += startKept || endKept;
        // The kept side still lies on x = 10.
        const double u = startKept ? ua : ub;
        EXPECT_NEAR(TopExtrapolOperatorAt(*s, u, 2.0).GetX(), 10.0, 1e-9);
    }
    EXPECT_EQ(sharedKept, 2);
    HevKrRefPtr<HevKrTopObject> joined;
    op->GetResult(joined);
    HevKrRefPtr<HevKrTopBody> body = joined;
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetNumberOfFaces(), 2);
    // Joined: the shared edge borders both faces.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    // The parameters (4, 2) on the first patch give x = 10, y = 5, so the search point lies in the
    // middle of the shared edge.
    body->GetClosestEdges(Krx3DPoint(10.0, 5.0, TopExtrapolOperatorAt(*left, 4.0, 2.0).GetZ()), edges, 0.02);
    ASSERT_FALSE(edges.empty());
    std::vector<HevKrRefPtr<HevKrTopFace>> bordering;
    body->GetFacesOfEdge(edges.front().Get(), bordering);
    // Two faces that merely touched would each have an edge of their own here, bordering one face.
    EXPECT_EQ(bordering.size(), 2u);
}

TEST(TopExtrapolOperator, AChainOfThreeCurvesMovesOnlyItsEnds) {
    // The curves have three, four and three control points, so the chain mixes degrees 2, 3 and 2.
    const Krx3DPoint a(0, 0, 0), b(3, 1, 0), c(6, 0, 1), d(9, 2, 1);
    HevKrRefPtr<HevKrTopBody> chain = UtilityTest::WireBody(
        {UtilityTest::Bezier({a, Krx3DPoint(1, 1, 0), b}), UtilityTest::Bezier({b, Krx3DPoint(4, 1, 1), Krx3DPoint(5, 0, 1), c}),
         UtilityTest::Bezier({c, Krx3DPoint(7, 0, 1), d})});
    auto op = Extrapolation({chain}, 1.5);
    ASSERT_TRUE(op->Execute());
    HevKrTopExtrapolOperator::ObjectList results;
    op->GetResults(results);
    ASSERT_EQ(results.size(), 1u);
    HevKrRefPtr<HevKrTopBody> body = results.front();
    ASSERT_TRUE(body);
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire);
    ASSERT_EQ(wire->GetCurveCount(), 3);
    // Ends moved beyond a and d along the end tangents; the joints stay.
    Krx3DPoint start, end;
    body->GetEndPoints(start, end);
    EXPECT_GT(start.DistanceTo(a), 0.5);
    EXPECT_GT(end.DistanceTo(d), 0.5);
    // The vector from the neighbouring control point to the end points outwards along the end
    // tangent. A positive product rules out an end that moved back into the chain.
    EXPECT_GT((start - a).Dot(a - Krx3DPoint(1, 1, 0)), 0.0);
    EXPECT_GT((end - d).Dot(d - Krx3DPoint(7, 0, 1)), 0.0);
    // The middle curve is untouched: its ends are b and c.
    double p[3], q[3];
    double t0, t1;
    // Curve indices start at 0, so 1 is the middle curve. The index comes first here but second in
    // EvaluateCurve.
    wire->GetCurveDomain(1, t0, t1);
    wire->EvaluateCurve(t0, 1, p);
    wire->EvaluateCurve(t1, 1, q);
    // The start is matched with b and the end with c, so this also fails if the middle curve comes
    // back reversed.
    EXPECT_LT(Krx3DPoint(p).DistanceTo(b), 1e-6);
    EXPECT_LT(Krx3DPoint(q).DistanceTo(c), 1e-6);
}

TEST(TopExtrapolOperator, AChainThatClosesWithinTheJoinToleranceIsRefused) {
    // The last curve ends at (0.01, 0.01, 0), about 0.014 from a: not an exact closure, yet near
    // enough that the chain counts as closed and has no free ends to extend.
    const Krx3DPoint a(0, 0, 0), b(5, 0, 0), c(5, 5, 0);
    HevKrRefPtr<HevKrTopBody> closed = UtilityTest::WireBody(
        {UtilityTest::Bezier({a, b}), UtilityTest::Bezier({b, c}), UtilityTest::Bezier({c, Krx3DPoint(0.01, 0.01, 0)})});
    auto op = Extrapolation({closed}, 1.5);
    EXPECT_FALSE(op->Execute());
    HevKrTopExtrapolOperator::ObjectList results;
    op->GetResults(results);
    EXPECT_TRUE(results.empty());
}

TEST(TopExtrapolOperator, BadInputIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is listed separately from the others because it compares false with everything, so a
    // plain test for factor <= 0 would let it through.
    for (double factor : {0.0, -1.5, nan}) {
        SCOPED_TRACE(factor);
        auto op = Extrapolation({UtilityTest::SurfaceBody(TopExtrapolOperatorPatch())}, 1.5);
        // Only the second factor is bad; one invalid value among four must be enough to refuse the
        // run.
        op->SetFactors(1.5, factor, 1.5, 1.5, true, 1);
        EXPECT_FALSE(op->Execute());
        HevKrTopExtrapolOperator::ObjectList results;
        op->GetResults(results);
        EXPECT_TRUE(results.empty());
        auto sentinel = HevKrMakeRef<HevKrTopBody>();
        // After a failed run GetResult must leave the caller's slot as it was. `sentinel` keeps
        // the object alive, so comparing addresses is conclusive.
        HevKrRefPtr<HevKrTopObject> slot = sentinel;
        op->GetResult(slot);
        EXPECT_EQ(slot.Get(), sentinel.Get());
    }
    // No inputs, null inputs, an empty body.
    for (const HevKrTopExtrapolOperator::ObjectList& inputs :
         {HevKrTopExtrapolOperator::ObjectList{}, HevKrTopExtrapolOperator::ObjectList{nullptr},
          HevKrTopExtrapolOperator::ObjectList{HevKrMakeRef<HevKrTopBody>()}}) {
        auto op = Extrapolation(inputs, 1.5);
        EXPECT_FALSE(op->Execute());
    }
}

TEST(TopExtrapolOperator, TheExtendedChainRunsAlongTheFirstInput) {
    // Two inputs that meet head to head: whichever way the join orients the
    // chain, the stored result runs the way the first input runs.
    for (bool firstForward : {true, false}) {
        // When true, the inputs run a to m and b to m, and the result must run from a towards b.
        // When false, the first runs m to a, so b to m to a already chains, and the result must
        // run that way.
        SCOPED_TRACE(firstForward);
        const Krx3DPoint a(0, 0, 0), m(3, 1, 0), b(6, 0, 1);
        HevKrRefPtr<HevKrTopBody> left =
            UtilityTest::WireBody({firstForward ? UtilityTest::Bezier({a, Krx3DPoint(1, 1, 0), m}) : UtilityTest::Bezier({m, Krx3DPoint(1, 1, 0), a})});
        HevKrRefPtr<HevKrTopBody> right = UtilityTest::WireBody({UtilityTest::Bezier({b, Krx3DPoint(5, 1, 1), m})});
        auto op = Extrapolation({left, right}, 1.2);
        ASSERT_TRUE(op->Execute());
        HevKrTopExtrapolOperator::ObjectList results;
        op->GetResults(results);
        ASSERT_EQ(results.size(), 1u);
        HevKrRefPtr<HevKrTopBody> body = results.front();
        ASSERT_TRUE(body);
        Krx3DPoint point, foot;
        Krx3DVector direction, tangent;
        // The midpoint of the first input is far from both the joint and the extended end, and its
        // direction is the reference for the result.
        left->GetMidPoint(point, direction);
        ASSERT_GE(body->ClosestPoint(point, &foot, &tangent, 0.0), 0.0);
        // The foot must lie on the stretch that came from the first input, or comparing the
        // directions would mean nothing.
        EXPECT_LT(foot.DistanceTo(point), 1e-3);
        // Only the sign matters: positive means the same sense of travel, whatever the lengths of
        // the two vectors.
        EXPECT_GT(tangent.Dot(direction), 0.0);
    }
}
