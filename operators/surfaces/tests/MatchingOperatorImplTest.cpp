// The shared computations of the matching solver's base: nearest side,
// orientation of a reference, the reference evaluations on a plane and on a
// face, the factor equalisation along the boundary, the corner correction
// and the perpendicular curvature component, each against a property that
// holds independently of the code (closed forms, brute force, the geometry
// the sections are made of).
#include "operators/surfaces/HevKrMatchingOperatorImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

class MatchingOperatorImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        solver = HevKrMakeRef<HevKrMatchingOperatorImpl>(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
    HevKrRefPtr<HevKrMatchingOperatorImpl> solver;
};

Holder MatchImplTestSegment(const Krx3DPoint& a, const Krx3DPoint& b) {
    return Holder(UtilityTest::PolylineBody({a, b}));
}

// A cubic curve of dimension 3 on [0, 1] from its four control points.
HevKrRefPtr<KrxNurbsMonoForm> MatchImplTestCubic(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2,
                                                  const Krx3DPoint& p3) {
    HevKrRefPtr<KrxCurve> curve = UtilityTest::Bezier({p0, p1, p2, p3});
    return HevKrRefPtr<KrxNurbsMonoForm>(curve);
}

Krx3DVector MatchImplTestStartDerivative(const KrxNurbsMonoForm& c) {
    double p[3], d[3];
    c.Evaluate(c.GetStartParameter(), p, d);
    return Krx3DVector(d);
}

TEST_F(MatchingOperatorImplTest, TheNearestSideIsTheOneWhoseBoundaryIsNearestAndTiesKeepTheLowerSide) {
    auto square = UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0});
    struct Case {
        Krx3DPoint mid;
        int side;
    };
    // Sides of the square: 0 x = 0, 1 y = 0, 2 y = 4, 3 x = 4.
    const Case cases[] = {
        {{-1.0, 2.0, 0.0}, 0}, {{2.0, -1.0, 0.0}, 1}, {{2.0, 5.0, 0.0}, 2}, {{5.0, 2.0, 0.0}, 3},
        {{3.0, 1.0, 0.0}, 1},  // as near to y = 0 as to x = 4
        {{1.0, 3.0, 0.0}, 0},  // as near to x = 0 as to y = 4
        {{3.0, 3.0, 0.0}, 2},  // as near to y = 4 as to x = 4
        {{2.0, 2.0, 1.0}, 0},  // the centre: all four as near
    };
    for (const Case& c : cases) {
        Holder reference = MatchImplTestSegment(c.mid + Krx3DVector(0, 0, -0.25), c.mid + Krx3DVector(0, 0, 0.25));
        EXPECT_EQ(solver->FindNearestBoundarySide(square.Get(), reference.Get()), c.side)
            << c.mid.GetX() << " " << c.mid.GetY();
        EXPECT_EQ(solver->NearestSideOfEdge(square.Get(), reference.Get()), c.side);
    }
    EXPECT_EQ(solver->FindNearestBoundarySide(nullptr, MatchImplTestSegment({0, 0, 0}, {1, 0, 0}).Get()), -1);
    EXPECT_EQ(solver->FindNearestBoundarySide(square.Get(), nullptr), -1);
}

TEST_F(MatchingOperatorImplTest, AReferenceRunningAgainstTheCurveHasOrientationMinusOne) {
    // A straight cubic along x, parametrised unevenly.
    auto curve = MatchImplTestCubic({0, 0, 0}, {2, 0, 0}, {7, 0, 0}, {10, 0, 0});
    struct Case {
        Krx3DPoint r0, r1;
        int orientation;
    };
    const Case cases[] = {
        {{1, 1, 0}, {9, 1, 0}, 1},
        {{9, 1, 0}, {1, 1, 0}, -1},
        // Ends projecting to the same parameter: the end-point distances
        // decide; nearer the curve's start the reference start's distance
        // to the curve's end is the largest (+1), nearer its end the
        // distance to the curve's start (-1).
        {{3, 1, 0}, {3, -1, 0}, 1},
        {{7, 1, 0}, {7, -1, 0}, -1},
    };
    for (const Case& c : cases) {
        int orientation = 0;
        solver->GetCurveOrientation(curve.Get(), MatchImplTestSegment(c.r0, c.r1).Get(), orientation);
        EXPECT_EQ(orientation, c.orientation) << c.r0.GetX() << " -> " << c.r1.GetX();
    }
    int orientation = 0;
    solver->GetCurveOrientation(nullptr, MatchImplTestSegment({0, 0, 0}, {1, 0, 0}).Get(), orientation);
    EXPECT_EQ(orientation, 1);
}

// The foot on a plane: orthogonal, or along the inside direction; the
// reference data of the plane.
TEST_F(MatchingOperatorImplTest, ThePlanePointIsTheOrthogonalOrDirectionalFoot) {
    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(1, 0, 0), Krx3DVector(0, 0.6, 0.8));
    Krx3DVector normal;
    plane.GetNormal(normal);
    const Krx3DPoint point(4, -1, 7);
    const Krx3DVector tangent(1, 1, 0);
    Krx3DPoint foot;
    Krx3DVector n, cross, z1(1, 1, 1), z2(1, 1, 1);
    Krx2DPoint uv;
    ASSERT_TRUE(solver->EvaluatePlanePoint(plane, point, tangent, foot, n, cross, z1, z2, uv, nullptr));
    EXPECT_LT(std::fabs(plane.SignedDistanceTo(foot)), 1e-12);
    EXPECT_LT((point - foot).Cross(normal).Length(), 1e-12);  // along the normal
    EXPECT_LT((n - normal).Length(), 1e-12);
    EXPECT_LT(std::fabs(cross.Dot(normal)), 1e-12);           // in the plane
    EXPECT_EQ(z1.Length(), 0.0);
    EXPECT_EQ(z2.Length(), 0.0);
    // Along a direction, with an inside mode.
    solver->InsideMode = 1;
    const Krx3DVector direction(0.3, 1.0, -0.2);
    ASSERT_TRUE(solver->EvaluatePlanePoint(plane, point, tangent, foot, n, cross, z1, z2, uv, &direction));
    EXPECT_LT(std::fabs(plane.SignedDistanceTo(foot)), 1e-12);
    EXPECT_LT((foot - point).Cross(direction).Length(), 1e-12);
    // Two-stage runs take the coordinates only.
    solver->TwoStageMode = 1;
    Krx3DPoint untouched(9, 9, 9);
    ASSERT_TRUE(solver->EvaluatePlanePoint(plane, point, tangent, untouched, n, cross, z1, z2, uv, &direction));
    EXPECT_EQ(untouched.GetX(), 9.0);
}

// The foot on a curved reference face is its nearest point (against a dense
// search of the surface), the line to the point runs along the normal, and
// the derivative along dir1 is tangent to the face along dir1.
TEST_F(MatchingOperatorImplTest, TheReferencePointIsTheNearestPointOfTheFace) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                        false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s->SetControlPoint(i, j, Krx3DPoint(5.0 * i, 5.0 * j, (i == 1 ? 2.0 : 0.0) + (j == 1 ? -1.0 : 0.0)));
    solver->ReferenceBody = Holder(UtilityTest::SurfaceBody(s));
    for (int mode : {0, 1}) {
        solver->TwoStageMode = mode;
        solver->ProjectionStart = 0;
        for (const Krx3DPoint& point : {Krx3DPoint(3.0, 6.0, 2.5), Krx3DPoint(7.5, 2.0, -1.0)}) {
            Krx3DPoint foot;
            Krx3DVector normal, d1, d2, d3;
            HevKrRefPtr<KrxNurbsDiPar> surface;
            Krx2DPoint uv;
            const Krx3DVector dir1(1, 0, 0), dir2(0, 1, 0);
            ASSERT_TRUE(solver->EvaluateReferencePoint(point, dir1, dir2, foot, normal, d1, d2, d3, surface, uv,
                                                       nullptr));
            ASSERT_TRUE(surface);
            double best = std::numeric_limits<double>::infinity();
            for (int a = 0; a <= 400; ++a)
                for (int b = 0; b <= 400; ++b) {
                    const double at[2] = {a / 400.0, b / 400.0};
                    Krx3DPoint q;
                    s->EvaluatePointTo(at, q);
                    best = std::min(best, (q - point).Length());
                }
            EXPECT_NEAR((foot - point).Length(), best, 2e-3) << mode;
            EXPECT_LE((foot - point).Length(), best + 1e-9) << mode;
            EXPECT_LT((point - foot).GetNormalized().Cross(normal.GetNormalized()).Length(), 1e-6) << mode;
            // d1 is tangent: perpendicular to the normal, and its part
            // along dir1 is the one that counts.
            EXPECT_LT(std::fabs(d1.GetNormalized().Dot(normal.GetNormalized())), 1e-9);
            EXPECT_GT(d1.GetNormalized().Dot(dir1), 0.5);
            EXPECT_LE(solver->ProjectionStart, 2);
        }
    }
    // Without a reference body there is no surface.
    solver->ReferenceBody.Reset();
    Krx3DPoint foot;
    Krx3DVector normal, d1, d2, d3;
    HevKrRefPtr<KrxNurbsDiPar> surface(s);
    Krx2DPoint uv;
    solver->EvaluateReferencePoint({1, 1, 1}, {1, 0, 0}, {0, 1, 0}, foot, normal, d1, d2, d3, surface, uv, nullptr);
    EXPECT_FALSE(surface);
}

// Sections leaving the boundary y = 0 (tangent t = +x) towards +y
// (reference tangent r = +y), start derivative a r + b t each.
struct MatchImplSections {
    std::vector<double> parameters;
    HevKrMatchingOperatorImpl::Vectors boundary, reference;
    HevKrMatchingOperatorImpl::Sections sections;

    MatchImplSections(const std::vector<double>& a, const std::vector<double>& b) {
        const int n = static_cast<int>(a.size());
        for (int i = 0; i < n; ++i) {
            const double x = 10.0 * i / (n - 1);
            parameters.push_back(x);
            boundary.emplace_back(1.0, 0.0, 0.0);
            reference.emplace_back(0.0, 1.0, 0.0);
            // Start derivative of a cubic on [0, 1]: 3 (P1 - P0).
            const Krx3DPoint p0(x, 0, 0);
            const Krx3DPoint p1 = p0 + Krx3DVector(b[i], a[i], 0.0) / 3.0;
            sections.push_back(MatchImplTestCubic(p0, p1, Krx3DPoint(x, 4, 0.5), Krx3DPoint(x, 6, 1)));
        }
    }
};

TEST_F(MatchingOperatorImplTest, TangentFactorsAreEqualisedAlongTheBoundaryByTheFactorMode) {
    const std::vector<double> a = {2.0, 2.5, 3.0, 4.0};
    const std::vector<double> b = {0.4, -0.2, 0.1, -0.6};
    struct Case {
        int exactG1, factorMode;
        double a0, a1, b0, b1;
        bool own;  // each section its own a
    };
    const Case cases[] = {
        {1, 1, 3.0, 3.0, 0.4, -0.6, false}, {1, 2, 2.0, 2.0, 0.4, -0.6, false}, {1, 3, 4.0, 4.0, 0.4, -0.6, false},
        {1, 4, 2.0, 2.0, 0.4, -0.6, false}, {1, 5, 4.0, 4.0, 0.4, -0.6, false}, {1, 0, 2.0, 4.0, 0.4, -0.6, false},
        {2, 1, 3.0, 3.0, 0.0, 0.0, false},  {3, 1, 3.0, 3.0, 0.0, -0.6, false}, {4, 1, 3.0, 3.0, 0.4, 0.0, false},
        {1, 6, 0.0, 0.0, 0.4, -0.6, true},
    };
    for (const Case& c : cases) {
        MatchImplSections s(a, b);
        solver->EqualiseTangentFactors(c.exactG1, c.factorMode, -1, s.parameters, s.boundary, s.reference,
                                       s.sections);
        for (std::size_t i = 0; i < s.sections.size(); ++i) {
            const double t = s.parameters[i] / 10.0;
            const Krx3DVector d = MatchImplTestStartDerivative(*s.sections[i]);
            const double wantA = c.own ? a[i] : (1 - t) * c.a0 + t * c.a1;
            EXPECT_NEAR(d.Dot(Krx3DVector(0, 1, 0)), wantA, 1e-12) << c.exactG1 << c.factorMode << " " << i;
            EXPECT_NEAR(d.Dot(Krx3DVector(1, 0, 0)), (1 - t) * c.b0 + t * c.b1, 1e-12)
                << c.exactG1 << c.factorMode << " " << i;
            EXPECT_NEAR(d.GetZ(), 0.0, 1e-12);
        }
    }
}

TEST_F(MatchingOperatorImplTest, EndFactorsOfOppositeSignLeaveTheSectionsAsTheyWere) {
    MatchImplSections s({2.0, 1.0, -0.5, -2.0}, {0.1, 0.2, 0.3, 0.4});
    std::vector<Krx3DVector> before;
    for (const auto& section : s.sections) before.push_back(MatchImplTestStartDerivative(*section));
    solver->EqualiseTangentFactors(1, 1, -1, s.parameters, s.boundary, s.reference, s.sections);
    for (std::size_t i = 0; i < s.sections.size(); ++i) {
        EXPECT_EQ((MatchImplTestStartDerivative(*s.sections[i]) - before[i]).Length(), 0.0) << i;
    }
}

// With a drag code the following control points move along with the
// second one; the start derivative is the equalised one all the same.
TEST_F(MatchingOperatorImplTest, EqualisingWithADragCodeMovesTheFollowingControlPointsToo) {
    MatchImplSections s({2.0, 2.5, 3.0, 4.0}, {0.0, 0.0, 0.0, 0.0});
    Krx3DPoint thirdBefore;
    s.sections[0]->GetControlPoint(0, 2, thirdBefore);
    solver->EqualiseTangentFactors(1, 1, 1, s.parameters, s.boundary, s.reference, s.sections);
    EXPECT_NEAR(MatchImplTestStartDerivative(*s.sections[0]).GetY(), 3.0, 1e-12);
    Krx3DPoint thirdAfter, last;
    s.sections[0]->GetControlPoint(0, 2, thirdAfter);
    s.sections[0]->GetControlPoint(0, 3, last);
    EXPECT_GT((thirdAfter - thirdBefore).Length(), 1e-6);
    EXPECT_LT((last - Krx3DPoint(0, 6, 1)).Length(), 1e-12);  // the last one stays (drag code 1)
}

// The tangent corner at the start: the first section's leg turns into the
// direction; the last section stays; the middle ones move by their share.
TEST_F(MatchingOperatorImplTest, TheStartCornerTakesTheDirectionAndTheCorrectionFadesAlongTheBoundary) {
    MatchImplSections s({3.0, 3.0, 3.0}, {0.0, 0.0, 0.0});
    HevKrMatchingOperatorImpl::Vectors normals(3, Krx3DVector(0, 0, 1));
    const Krx3DVector direction(0.5, 1.0, 0.0);
    std::vector<Krx3DPoint> before(3);
    for (int i = 0; i < 3; ++i) s.sections[i]->GetControlPoint(0, 1, before[i]);
    solver->MoveSecondControlPoints(true, direction, s.parameters, s.boundary, normals, s.sections);
    Krx3DPoint p0, p1;
    s.sections[0]->GetControlPoint(0, 0, p0);
    s.sections[0]->GetControlPoint(0, 1, p1);
    EXPECT_LT((p1 - p0).Cross(direction).Length(), 1e-12);
    const double moved = (p1 - before[0]).Dot(Krx3DVector(1, 0, 0));
    EXPECT_NEAR(moved, 0.5 * 1.0, 1e-12);  // leg length 1 along y, moved along t by 0.5
    Krx3DPoint mid, last;
    s.sections[1]->GetControlPoint(0, 1, mid);
    s.sections[2]->GetControlPoint(0, 1, last);
    // (n x t) x n = +x for n = +z, t = +x: half the correction in the middle.
    EXPECT_LT((mid - (before[1] + Krx3DVector(0.5 * moved, 0, 0))).Length(), 1e-12);
    EXPECT_LT((last - before[2]).Length(), 1e-12);
}

// A circle's first and second derivatives give its curvature and the
// direction to its centre.
TEST_F(MatchingOperatorImplTest, ThePerpendicularComponentOfACircleIsItsCurvatureTowardsTheCentre) {
    const double R = 4.0;
    for (double t : {0.0, 0.7, 2.5}) {
        const Krx3DVector position(R * std::cos(t), R * std::sin(t), 0.0);
        const Krx3DVector first(-R * std::sin(t), R * std::cos(t), 0.0);
        const Krx3DVector second = position * -1.0;
        double value = 0.0;
        Krx3DVector direction;
        solver->PerpendicularComponent(first * 3.0, second * 9.0 + first * 2.0, Krx3DVector(0, 0, 1), value,
                                       direction);
        // Reparametrised by 3 t with a tangential part in the second
        // derivative: still the circle's curvature.
        EXPECT_NEAR(value, 1.0 / R, 1e-12) << t;
        EXPECT_LT((direction - position.GetNormalized() * -1.0).Length(), 1e-12) << t;
    }
}

// The rows of a start surface at its matched side are copied into the
// result's first rows (the result laid out with that side as V start).
TEST_F(MatchingOperatorImplTest, ControlRowsComeFromTheMatchedSideOfTheStartSurface) {
    auto start = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                            false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) start->SetControlPoint(i, j, Krx3DPoint(i, j, 10.0 * i + j));
    for (int side : {1, 2}) {
        solver->Result = HevKrMakeRef<KrxNurbsDiPar>(*start);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) solver->Result->SetControlPoint(i, j, Krx3DPoint(0, 0, -1));
        solver->MatchedSide = side;
        solver->CopyControlRows(start.Get(), 1);
        for (int i = 0; i < 4; ++i) {
            Krx3DPoint copied, original, untouched;
            solver->Result->GetControlPoint(i, 0, copied);
            start->GetControlPoint(i, side == 1 ? 0 : 2, original);
            solver->Result->GetControlPoint(i, 1, untouched);
            EXPECT_LT((copied - original).Length(), 1e-12) << side << " " << i;
            EXPECT_EQ(untouched.GetZ(), -1.0);
        }
    }
}

// At a corner of a plate the free edge most across the direction is found;
// away from the corners the reference's edge through the point.
TEST_F(MatchingOperatorImplTest, TheTransversalEdgeIsTheFreeEdgeMostAcrossTheDirection) {
    HevKrRefPtr<HevKrTopBody> plate =
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    Krx3DVector tangent;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    double parameter = -7.0;
    ASSERT_TRUE(solver->FindTransversalEdge({0.001, 0.0, 0.0}, {1, 0, 0}, plate.Get(), 0.1, tangent, curve,
                                            parameter));
    EXPECT_LT(tangent.GetNormalized().Cross(Krx3DVector(0, 1, 0)).Length(), 1e-9);
    ASSERT_TRUE(curve);
    double p[3];
    curve->Evaluate(parameter, p);
    EXPECT_LT((Krx3DPoint(p[0], p[1], p[2]) - Krx3DPoint(0, 0, 0)).Length(), 1e-6);
    // Along the reference's edge y = 0 the direction along it is not across.
    solver->ReferenceBody = Holder(plate);
    EXPECT_FALSE(solver->FindTransversalEdge({2.0, 0.0, 0.0}, {1, 0, 0}, plate.Get(), 0.1, tangent, curve,
                                             parameter));
    EXPECT_TRUE(solver->FindTransversalEdge({2.0, 0.0, 0.0}, {0.2, 1, 0}, plate.Get(), 0.1, tangent, curve,
                                            parameter));
    EXPECT_LT(tangent.GetNormalized().Cross(Krx3DVector(1, 0, 0)).Length(), 1e-9);
}

TEST_F(MatchingOperatorImplTest, TheBaseRunsNothingAndAnswersItsNeutralValues) {
    EXPECT_EQ(solver->GetDefaultOrder(), 4);
    EXPECT_EQ(solver->GetCornerType(), -1);
    EXPECT_EQ(solver->ReferenceSide(), -1);
    EXPECT_FALSE(solver->RunInside());
    EXPECT_FALSE(solver->RunMatch(nullptr));
    double d = 5, a = 5, c = 5, g = 5;
    solver->MeasureDeviations(nullptr, d, a, c, g, 0, false);
    EXPECT_EQ(d, 5.0);  // no surface body: untouched
    solver->SurfaceBody = MatchImplTestSegment({0, 0, 0}, {1, 0, 0});
    solver->MeasureDeviations(nullptr, d, a, c, g, 0, false);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(g, -1.0);
    HevKrRefPtr<HevKrBaseUnknown> handle(solver.Get());
    EXPECT_FALSE(solver->KeepReference(handle));
    EXPECT_FALSE(handle);
    handle = solver.Get();
    EXPECT_TRUE(solver->ReleaseAuxiliaryChecked(handle));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(solver->CopyHandle(nullptr, solver.Get()));
    EXPECT_EQ(solver->CopyHandle(solver.Get(), solver.Get()).Get(), solver.Get());
    solver->SetExactG1(3, 5);
    EXPECT_EQ(solver->ExactG2, 3);
    EXPECT_EQ(solver->FactorMode, 5);
}

}  // namespace
