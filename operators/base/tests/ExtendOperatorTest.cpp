/*
 * Checks the extend operator on small flat faces whose extension can be worked out by hand. Tests
 * that need a strip go through Extending, which configures an operator without running it; Run
 * then does the work, and the result, segments, directions and statistics are read afterwards.
 * FaceSamples and Box turn a result into extents along the axes, while ClosestPoint tells covered
 * areas from open ones, which extents cannot show. Other tests cover the defaults, the coupling of
 * the tolerances, and inputs that yield no strip, where the return value of Run and the
 * keep-support flag decide what GetResult gives.
 */
#include "operators/base/HevKrTopExtendOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"

#include "framework/HevKrConfig.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopFace.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Each call gives a separate operator with its own configuration and no inputs. Looping tests call
// it once per case, because tolerances, flags and statistics stay in the operator and would carry
// over into the next case.
HevKrRefPtr<HevKrTopExtendOperator> Make() {
    HevKrRefPtr<HevKrTopExtendOperator> op;
    auto config = HevKrMakeRef<HevKrConfig>();
    CreateTopExtendOperator(op, config.Get());
    return op;
}

TEST(ExtendOperator, MakeFunctionGivesTheRevisionWithItsDefaults) {
    auto op = Make();
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrTopExtendOperator310>(op.Get()));
    EXPECT_EQ(op->GetExtensionLength(), 10.0);
    EXPECT_EQ(op->GetAssemblyTolerance(), 0.01);
    EXPECT_EQ(op->GetPositionTolerance(), 0.5);
    double d1, d2, a, p, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
    // Before a run the deviations and the direction are -1, a value no distance or unsigned angle
    // can take. The patch count and the joint start at 0 instead, so a joint of 0 by itself does
    // not tell a straight boundary from an operator that has not run.
    EXPECT_EQ(d1, -1.0);
    EXPECT_EQ(d2, -1.0);
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(p, -1.0);
    EXPECT_EQ(patches, 0);
    EXPECT_EQ(joint, 0.0);
    EXPECT_EQ(direction, -1.0);
}

// The operator remembers a ratio between the assembly and approximation tolerances, so a later
// SetParameters moves both. In the third case 4 x 0.0005 = 0.002 is raised to 0.01. Keeping 0.01 /
// 0.0005 = 20 as the ratio would then turn 0.02 into 0.4; the fallback ratio 2 gives 0.04.
TEST(ExtendOperator, AssemblyToleranceFollowsTheApproximationTolerance) {
    struct Case {
        // wantAfterTolerances is what SetTolerances must return; wantAfterParameters is the
        // assembly tolerance after SetParameters has been called again with nextApproximation.
        double ratio, approximation, wantAfterTolerances, nextApproximation, wantAfterParameters;
    };
    const Case cases[] = {
        {3.0, 0.01, 0.03, 0.02, 0.06},      // the ratio 3 is kept
        {0.5, 0.01, 0.01, 0.04, 0.04},      // at least 0.01; then ratio 1
        {4.0, 0.0005, 0.01, 0.02, 0.04},    // below 0.001 the ratio falls back to 2
    };
    for (const Case& c : cases) {
        auto op = Make();
        // This has to come before SetTolerances, whose ratio is applied to the approximation
        // tolerance in force at that moment.
        op->SetParameters(6, 0, c.approximation, 0.5, 0, 0.1, 0.0087, 0.0087, 0);
        EXPECT_DOUBLE_EQ(op->SetTolerances(c.ratio, 0.2, 0.01, 0.1), c.wantAfterTolerances);
        EXPECT_EQ(op->GetPositionTolerance(), 0.2);
        // The ratio is not passed again here; the new assembly tolerance comes from the one stored
        // by the calls above.
        op->SetParameters(6, 0, c.nextApproximation, 0.5, 0, 0.1, 0.0087, 0.0087, 0);
        EXPECT_NEAR(op->GetAssemblyTolerance(), c.wantAfterParameters, 1e-12) << c.ratio;
    }
}

TEST(ExtendOperator, RunWithoutSegmentsGivesTheSupportOnlyWhenKept) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    // A boundary curve far from the support gives no segment.
    auto boundary = UtilityTest::PolylineBody({Krx3DPoint(0, 0, 5), Krx3DPoint(1, 0, 5)});
    ASSERT_TRUE(support && boundary);
    // One operator serves all the steps below, so each Run also shows that an earlier failed one
    // leaves it usable.
    auto op = Make();
    int status = -1;
    // Missing inputs.
    EXPECT_FALSE(op->Run(status));
    // Status is 0 although Run returned false, so callers must look at the return value to learn
    // whether there is a result.
    EXPECT_EQ(status, 0);
    op->SetInputs(boundary.Get(), nullptr);
    EXPECT_FALSE(op->Run(status));
    op->SetInputs(boundary.Get(), support.Get());
    EXPECT_FALSE(op->Run(status));
    // The handle starts out holding the boundary, so the check below proves that GetResult clears
    // it when there is no result instead of leaving the old object in place.
    HevKrRefPtr<HevKrTopObject> result(boundary.Get());
    op->GetResult(result);
    EXPECT_FALSE(result);
    op->SetKeepSupport(1);
    EXPECT_TRUE(op->Run(status));
    op->GetResult(result);
    // Compared by address: with nothing to add, the result is the support object itself and not a
    // copy of it.
    EXPECT_EQ(result.Get(), support.Get());
}

// Samples of every face surface of a body on an n x n grid of its domain.
std::vector<Krx3DPoint> FaceSamples(const HevKrRefPtr<HevKrTopObject>& object, int n,
                                    std::vector<HevKrRefPtr<HevKrTopFace>>* facesOut = nullptr) {
    // The grid spans the surface's whole domain and does not ask the face for trimming curves, so
    // the samples give a face's extents when its surface ends where the face does.
    std::vector<Krx3DPoint> out;
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    // Null and objects that are not bodies give an empty list and leave facesOut untouched.
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> s;
        face->GetSurface(s, false);
        // A face without a surface adds no samples but still counts in facesOut.
        if (!s) continue;
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        // Both ends of the domain are included, so n = 12 gives 13 x 13 = 169 points per face. The
        // extent checks depend on this, since a flat strip reaches its extremes at its corners.
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                out.push_back(p);
            }
    }
    if (facesOut != nullptr) *facesOut = faces;
    return out;
}

// The bounds start inverted so that the first point sets both of them. A box that received no
// point keeps lo above hi and fails any extent check.
struct Box {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    void Add(const Krx3DPoint& p) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
};

// Sets up an operator but leaves Run to the caller, who can still change settings first. The
// keep-support flag is not set here, so results hold the extension surfaces alone unless the test
// calls SetKeepSupport(1).
HevKrRefPtr<HevKrTopExtendOperator> Extending(const HevKrRefPtr<HevKrTopBody>& boundary,
                                              const HevKrRefPtr<HevKrTopBody>& support, double length) {
    auto op = Make();
    op->SetInputs(boundary.Get(), support.Get());
    op->SetExtension(0, length, 0);
    op->SetParameters(6, 0, 0.001, 0.5, 0, 0.1, 0.00872664626, 0.00872664626, 0);
    return op;
}

TEST(ExtendOperator, FlatFaceExtendedAcrossOneEdgeGivesAStripOnItsPlane) {
    // A face on the plane z = 0 over [0, 2] x [0, 1] whose parameters do not
    // follow x and y one to one (u along y, v along x).
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0),
                                                                  Krx3DPoint(2, 0, 0), Krx3DPoint(2, 1, 0)));
    struct Case {
        std::vector<Krx3DPoint> edge;
        double length;
        // x and y only; z is checked point by point against the plane.
        double wantLo[2], wantHi[2];
    };
    // Here u runs with y and v with x / 2. A length of 0.5 taken as a step in v would reach x = 3,
    // so the wanted 2.5 also shows that lengths are in model units. The reversed edge must still
    // extend away from the face, to x = -0.75.
    const Case cases[] = {
        {{{2, 0, 0}, {2, 1, 0}}, 0.5, {2.0, 0.0}, {2.5, 1.0}},    // v end
        {{{0, 1, 0}, {0, 0, 0}}, 0.75, {-0.75, 0.0}, {0.0, 1.0}}, // v start, drawn backwards
        {{{0, 0, 0}, {2, 0, 0}}, 0.3, {0.0, -0.3}, {2.0, 0.0}},   // u start
        {{{0.5, 1, 0}, {1.5, 1, 0}}, 0.2, {0.5, 1.0}, {1.5, 1.2}}, // part of the u end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto boundary = UtilityTest::PolylineBody(c.edge);
        auto op = Extending(boundary, support, c.length);
        int status = -1;
        ASSERT_TRUE(op->Run(status));
        EXPECT_EQ(op->GetSegments().curves2D.size(), 1u);
        HevKrRefPtr<HevKrTopObject> result;
        op->GetResult(result);
        const std::vector<Krx3DPoint> samples = FaceSamples(result, 12);
        // With no samples the plane check below would run zero times and pass.
        ASSERT_FALSE(samples.empty());
        Box box;
        for (const Krx3DPoint& p : samples) {
            EXPECT_NEAR(p[2], 0.0, 1e-9);  // on the face's plane
            box.Add(p);
        }
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(box.lo[k], c.wantLo[k], 0.001) << k;
            EXPECT_NEAR(box.hi[k], c.wantHi[k], 0.001) << k;
        }
        double d1, d2, a, p, joint, direction;
        int patches, spans, points, failed;
        op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
        EXPECT_EQ(patches, 1);
        // The lower bound matters: the initial -1 would satisfy the upper one without anything
        // having been measured.
        EXPECT_GE(d1, 0.0);
        EXPECT_LT(d1, 0.001);
    }
}

TEST(ExtendOperator, TiltedFaceKeepsItsPlaneAndTheResultIsOrientedLikeTheSupport) {
    // The plane x + y + z = 1 through three corners; the fourth completes a
    // parallelogram.
    const Krx3DPoint a(1, 0, 0), b(0, 1, 0), c(0, 0, 1), d(-1, 1, 1);
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(a, b, c, d));
    auto boundary = UtilityTest::PolylineBody({b, d});
    const double length = 0.4;
    auto op = Extending(boundary, support, length);
    op->SetKeepSupport(1);
    int status = -1;
    ASSERT_TRUE(op->Run(status));
    HevKrRefPtr<HevKrTopObject> result;
    op->GetResult(result);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    const std::vector<Krx3DPoint> samples = FaceSamples(result, 10, &faces);
    ASSERT_EQ(faces.size(), 2u);  // the support and the strip, joined
    // Unit normal of the plane, so the dot product with p - a below is the signed distance from
    // it.
    const Krx3DVector n(1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));
    // The extension is measured along the face's iso-curves across the edge
    // (from a towards b), which meet the edge at 60 degrees: the strip is
    // length x sin 60 wide, measured square to the edge.
    const Krx3DVector along = (d - b) * (1.0 / (d - b).Length());
    const Krx3DVector iso = (b - a) * (1.0 / (b - a).Length());
    // Here along is (-1, 0, 1) / sqrt 2 and iso is (-1, 1, 0) / sqrt 2. Their dot product is 0.5,
    // the angle 60 degrees, and the wanted width 0.4 x 0.866 = 0.346.
    const double want = length * std::sin(std::acos(std::fabs(along.Dot(iso))));
    double widest = 0.0;
    for (const Krx3DPoint& p : samples) {
        EXPECT_NEAR((p - a).Dot(n), 0.0, 1e-9);
        const Krx3DVector w = p - b;
        const Krx3DVector across = w - along * w.Dot(along);
        // The result holds the support too, and its samples lie on the other side of the edge.
        // Without the sign test the support's own width, about 1.22, would be taken for the
        // strip's.
        if (across.Dot(b - a) > 0.0) widest = std::max(widest, across.Length());
    }
    EXPECT_NEAR(widest, want, 0.001);
    // Both faces turn their normals the same way: the body's normal at a
    // point inside the support and at one inside the strip.
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);
    // The centre of the support and the middle of the strip, both well away from the shared edge,
    // where the closest face would be ambiguous.
    const Krx3DPoint inSupport = a + (b - a) * 0.5 + (c - a) * 0.5;
    const Krx3DPoint inStrip = b + (d - b) * 0.5 + iso * (0.5 * length);
    Krx3DVector n1(0, 0, 0), n2(0, 0, 0);
    Krx3DPoint foot;
    // A distance of nearly zero confirms that the normal was taken at the intended point.
    EXPECT_LT(body->ClosestPoint(inSupport, &foot, &n1, 0.0), 1e-9);
    EXPECT_LT(body->ClosestPoint(inStrip, &foot, &n2, 0.0), 1e-9);
    // The sign is kept on purpose: faces turned opposite ways would give -1. Dividing by the
    // lengths means the normals need not be unit vectors.
    EXPECT_GT(n1.Dot(n2) / (n1.Length() * n2.Length()), 0.999);
}

TEST(ExtendOperator, BoundaryAcrossTwoFacesIsCutAtTheirCommonEdge) {
    auto left = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                               Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto right = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(1, 0, 0), Krx3DPoint(3, 0, 0),
                                                                Krx3DPoint(1, 1, 0), Krx3DPoint(3, 1, 0)));
    // Joining the faces first makes a single support body, which is what SetInputs takes.
    HevKrTopAssembleOperator join({HevKrRefPtr<HevKrTopObject>(left), HevKrRefPtr<HevKrTopObject>(right)}, nullptr);
    ASSERT_TRUE(join.Execute());
    HevKrRefPtr<HevKrTopObject> joined;
    join.GetResult(joined);
    HevKrRefPtr<HevKrTopBody> support(dynamic_cast<HevKrTopBody*>(joined.Get()));
    ASSERT_TRUE(support);
    ASSERT_EQ(support->GetNumberOfFaces(), 2);
    // The boundary runs along y = 0 over both faces, drawn as one curve.
    auto boundary = UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0, 0)});
    auto op = Extending(boundary, support, 0.25);
    int status = -1;
    ASSERT_TRUE(op->Run(status));
    const HevKrExtendSegments& segments = op->GetSegments();
    ASSERT_EQ(segments.curves2D.size(), 2u);
    // One segment per face, ending where the faces meet (x = 1).
    double cutEnds[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const KrxNurbsPCurve& c = *segments.curves2D[static_cast<std::size_t>(i)];
        const KrxNurbsMonoForm& pc = *c.GetParameterCurvePtr();
        std::vector<double> uv;
        // Segments follow the boundary from x = 0 to x = 3, so the cut is the end of the first and
        // the start of the second. Each curve lives in its own surface's parameters, where x = 1
        // is u = 1 on the left face as built and u = 0 on the right, so the ends are compared as
        // points in space.
        pc.EvaluateForms(i == 0 ? pc.GetEndParameter() : pc.GetStartParameter(), uv);
        const double at[2] = {uv[0], uv[1]};
        Krx3DPoint p;
        c.GetSurfacePtr()->EvaluatePointTo(at, p);
        cutEnds[i] = p[0];
        EXPECT_NEAR(p[1], 0.0, 1e-9);
    }
    EXPECT_NEAR(cutEnds[0], 1.0, 1e-6);
    EXPECT_NEAR(cutEnds[1], 1.0, 1e-6);
    EXPECT_NE(segments.first[0], segments.first[1]);
    EXPECT_EQ(op->GetDirections(), (std::vector<int>{1, 1}));
    EXPECT_EQ(op->GetClosed(), 0);
    HevKrRefPtr<HevKrTopObject> result;
    op->GetResult(result);
    Box box;
    for (const Krx3DPoint& p : FaceSamples(result, 8)) box.Add(p);
    EXPECT_NEAR(box.lo[0], 0.0, 0.001);
    EXPECT_NEAR(box.hi[0], 3.0, 0.001);
    EXPECT_NEAR(box.lo[1], -0.25, 0.001);
    EXPECT_NEAR(box.hi[1], 0.0, 0.001);
    double d1, d2, a, p, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
    // A straight joint gets no corner patch, so there are as many patches as segments.
    EXPECT_EQ(patches, 2);
    EXPECT_NEAR(joint, 0.0, 1e-9);      // a straight boundary
    EXPECT_NEAR(direction, 0.0, 1e-6);  // both strips point along -y
    EXPECT_EQ(a, 0.0);                  // the tangency step ran and changed nothing
}

TEST(ExtendOperator, CornerOfTheBoundaryGetsACornerPatchBetweenItsTwoSegments) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto boundary = UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0)});
    auto op = Extending(boundary, support, 0.5);
    int status = -1;
    ASSERT_TRUE(op->Run(status));
    EXPECT_EQ(op->GetSegments().curves2D.size(), 2u);
    double d1, d2, a, p, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
    EXPECT_EQ(patches, 3);  // two strips and the corner between them
    EXPECT_NEAR(joint, M_PI / 2, 1e-6);
    EXPECT_NEAR(direction, 0.0, 1e-6);  // the corner turns with the boundary
    HevKrRefPtr<HevKrTopObject> result;
    op->GetResult(result);
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumberOfFaces(), 3);
    Box box;
    for (const Krx3DPoint& q : FaceSamples(result, 8)) {
        EXPECT_NEAR(q[2], 0.0, 1e-9);
        box.Add(q);
    }
    EXPECT_NEAR(box.lo[0], 0.0, 0.001);
    EXPECT_NEAR(box.hi[0], 1.5, 0.001);
    EXPECT_NEAR(box.lo[1], -0.5, 0.001);
    EXPECT_NEAR(box.hi[1], 1.0, 0.001);
    // The corner square is covered; the support's own area is not.
    Krx3DPoint foot;
    // The extents above would be the same without the corner patch, since the strips alone reach x
    // = 1.5 and y = -0.5. This point is the centre of the corner square, 0.25 from either strip.
    EXPECT_LT(body->ClosestPoint(Krx3DPoint(1.25, -0.25, 0), &foot, nullptr, 0.0), 1e-6);
    // The face's centre is 0.5 from both extended sides; if the support were part of the result
    // the distance would be 0.
    EXPECT_NEAR(body->ClosestPoint(Krx3DPoint(0.5, 0.5, 0), &foot, nullptr, 0.0), 0.5, 1e-6);
}

TEST(ExtendOperator, PiecesOnTheSameSideOfOneFaceAreMergedIntoOneSegment) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    // A boundary with a kink of a little more than a degree, both pieces
    // along the side y = 0 of the face.
    auto boundary =
        UtilityTest::PolylineBody({Krx3DPoint(0, 0.01, 0), Krx3DPoint(0.5, 0.02, 0), Krx3DPoint(1, 0.01, 0)});
    auto op = Extending(boundary, support, 0.3);
    int status = -1;
    ASSERT_TRUE(op->Run(status));
    // Two pieces on one side of a face become one segment, whereas the right-angled boundary in
    // the test above keeps two because its pieces lie on different sides.
    ASSERT_EQ(op->GetSegments().curves2D.size(), 1u);
    EXPECT_EQ(op->GetDirections(), std::vector<int>{1});
    double d1, d2, a, p, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
    EXPECT_EQ(patches, 1);
    // The slope goes from 0.02 to -0.02, a turn of about 0.04 radians, so the joint clears this
    // bound easily.
    EXPECT_GT(joint, 0.00872664626);  // the kink was measured before the merge
    // The merged segment still runs through the kink.
    const KrxNurbsPCurve& merged = *op->GetSegments().curves2D[0];
    const KrxNurbsMonoForm& pc = *merged.GetParameterCurvePtr();
    double highest = 0.0;
    // The check counts on a sample hitting the kink, which i = 50 can do as both pieces are
    // equally long. A miss by 0.005 in x would read 0.0001 too low, far outside the 1e-6 allowed.
    // A segment moved onto the side y = 0 would give 0.
    for (int i = 0; i <= 100; ++i) {
        std::vector<double> uv;
        pc.EvaluateForms(pc.GetStartParameter() + (pc.GetEndParameter() - pc.GetStartParameter()) * i / 100, uv);
        const double at[2] = {uv[0], uv[1]};
        Krx3DPoint q;
        merged.GetSurfacePtr()->EvaluatePointTo(at, q);
        highest = std::max(highest, q[1]);
    }
    EXPECT_NEAR(highest, 0.02, 1e-6);
}

TEST(ExtendOperator, ClosedBoundaryAroundAFaceGetsAFrameWithFourCorners) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto boundary = UtilityTest::PolylineBody(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 0)});
    const double length = 0.25;
    auto op = Extending(boundary, support, length);
    int status = -1;
    ASSERT_TRUE(op->Run(status));
    // The polyline ends at its starting point, which is what makes the boundary closed and adds a
    // corner between the last segment and the first.
    EXPECT_EQ(op->GetClosed(), 1);
    EXPECT_EQ(op->GetSegments().curves2D.size(), 4u);
    double d1, d2, a, p, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
    EXPECT_EQ(patches, 8);  // four strips, three corners and the closing one
    EXPECT_NEAR(direction, 0.0, 1e-6);
    HevKrRefPtr<HevKrTopObject> result;
    op->GetResult(result);
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumberOfFaces(), 8);
    Box box;
    for (const Krx3DPoint& q : FaceSamples(result, 6)) {
        EXPECT_NEAR(q[2], 0.0, 1e-9);
        box.Add(q);
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(box.lo[k], -length, 0.001);
        EXPECT_NEAR(box.hi[k], 1.0 + length, 0.001);
    }
    // Every corner square is covered, the face itself is left open.
    Krx3DPoint foot;
    // Each point lies 0.1 beyond two sides at once, where the strips do not reach, so a missing
    // corner patch would show as a distance of 0.1.
    for (const Krx3DPoint& c : {Krx3DPoint(-0.1, -0.1, 0), Krx3DPoint(1.1, -0.1, 0), Krx3DPoint(1.1, 1.1, 0),
                                Krx3DPoint(-0.1, 1.1, 0)}) {
        EXPECT_LT(body->ClosestPoint(c, &foot, nullptr, 0.0), 1e-6);
    }
    EXPECT_NEAR(body->ClosestPoint(Krx3DPoint(0.5, 0.5, 0), &foot, nullptr, 0.0), 0.5, 1e-6);
}

TEST(ExtendOperator, BadInputsMakeNoPatchAndLeaveTheInputsAsTheyWere) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto edge = UtilityTest::PolylineBody({Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0)});
    // Each case spoils one input and keeps the others usable, so a failure can be traced to that
    // input.
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopBody> boundary, support;
        double tolerance;
    } cases[] = {
        {"nan tolerance", edge, support, std::nan("")},
        {"zero tolerance", edge, support, 0.0},
        {"curve as support", edge, UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)}), 0.001},
        {"surface as boundary", support, support, 0.001},
        {"boundary of no length", UtilityTest::PolylineBody({Krx3DPoint(1, 0.5, 0), Krx3DPoint(1, 0.5, 0)}), support,
         0.001},
    };
    for (const Case& c : cases) {
        // Built by hand because Extending fixes the tolerance that two of the cases need to vary.
        auto op = Make();
        op->SetInputs(c.boundary.Get(), c.support.Get());
        op->SetExtension(0, 0.5, 0);
        op->SetParameters(6, 0, c.tolerance, 0.5, 0, 0.1, 0.00872664626, 0.00872664626, 0);
        int status = -1;
        EXPECT_FALSE(op->Run(status)) << c.name;
        HevKrRefPtr<HevKrTopObject> result;
        op->GetResult(result);
        // The support is not handed back as a substitute here, since the keep-support flag was not
        // set.
        EXPECT_FALSE(result) << c.name;
        // The same support body is used by several cases, so a run that altered it would also
        // spoil the cases after it.
        EXPECT_EQ(support->GetNumberOfFaces(), 1) << c.name;
    }
}

TEST(ExtendOperator, LengthThatIsNoPositiveNumberExtendsNothing) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto boundary = UtilityTest::PolylineBody({Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0)});
    // NaN needs its own case because every ordering comparison with it is false, so a test for
    // length <= 0 would let it through; infinity passes such a test as well.
    for (double length : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        auto op = Extending(boundary, support, length);
        int status = -1;
        EXPECT_FALSE(op->Run(status)) << length;
        // The inputs are good and the length alone is unusable, so a second run with the flag set
        // succeeds and returns the support object itself.
        op->SetKeepSupport(1);
        EXPECT_TRUE(op->Run(status));
        HevKrRefPtr<HevKrTopObject> result;
        op->GetResult(result);
        EXPECT_EQ(result.Get(), support.Get());
    }
}

}  // namespace
