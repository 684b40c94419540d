// The matching solver on a bicubic patch whose V start side lies 0.5 off the
// edge of a curved reference face and 5 degrees askew. Every continuity is
// checked along the edge by OpenCASCADE on twins of the result and the
// reference: the distance of the matched boundary from the reference face,
// the angle between the normals and the normal curvature across the edge,
// both computed from GeomLProp_SLProps' fundamental forms.
#include "operators/surfaces/HevKrMatchingOperatorImpl316.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/primitives/tests/TmpDisplayTestSupport.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kSolverTestPi = 3.14159265358979323846;

// Normal curvature of a surface along the 3-D direction d at (u, v), against
// the unit normal `against` (its sign follows that normal), from the first
// and second fundamental forms.
double SolverTestNormalCurvature(const Handle(Geom_BSplineSurface)& s, double u, double v, const gp_Vec& d,
                                 const gp_Vec& against) {
    GeomLProp_SLProps props(s, u, v, 2, 1e-9);
    const gp_Vec Su = props.D1U(), Sv = props.D1V();
    gp_Vec n = Su.Crossed(Sv);
    n.Normalize();
    // d as a Su + b Sv (least squares; d lies in the tangent plane).
    const double E = Su.Dot(Su), F = Su.Dot(Sv), G = Sv.Dot(Sv);
    const double r1 = d.Dot(Su), r2 = d.Dot(Sv), det = E * G - F * F;
    const double a = (G * r1 - F * r2) / det, b = (E * r2 - F * r1) / det;
    const double L = props.D2U().Dot(n), M = props.DUV().Dot(n), N = props.D2V().Dot(n);
    const double k = (a * a * L + 2 * a * b * M + b * b * N) / (a * a * E + 2 * a * b * F + b * b * G);
    return n.Dot(against) < 0.0 ? -k : k;
}

struct SolverTestFigures {
    double distance = 0.0;
    double angle = 0.0;
    double curvature = 0.0;  // relative, as a fraction
};

class MatchingSolver316Test : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        // Reference: x along U on [0, 10], y from -6 to 0 along V; its V end
        // (y = 0, z = 0) is the edge. It bends across the edge and twists
        // along it.
        reference = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
            new KrxNurbsDiPar(KrxTestCurves::UniformKnots(4, 4), KrxTestCurves::UniformKnots(4, 4), 3, false));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double z = 0.2 * (1.0 + 0.1 * i) * (3 - j) * (3 - j);
                reference->SetControlPoint(i, j, Krx3DPoint(10.0 * i / 3.0, -6.0 + 2.0 * j, z));
            }
        patch = MakePatch(7);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // The patch: 6 control points along the side (U), `rows` across (V),
    // bicubic, with a slight bend across; lifted 0.5 off the edge and turned
    // 5 degrees about the vertical through the edge's middle.
    static HevKrRefPtr<KrxNurbsDiPar> MakePatch(int rows) {
        auto s = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
            new KrxNurbsDiPar(KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(4, rows), 3, false));
        const double turn = 5.0 * kSolverTestPi / 180.0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < rows; ++j) {
                const double x = 10.0 * i / 5.0 - 5.0, y = 8.0 * j / (rows - 1);
                const double z = 0.5 + 0.015 * y * y;
                s->SetControlPoint(i, j, Krx3DPoint(5.0 + x * std::cos(turn) - y * std::sin(turn),
                                                    x * std::sin(turn) + y * std::cos(turn), z));
            }
        return s;
    }

    static HevKrRefPtr<HevKrTopBody> BoundaryBody(const KrxNurbsDiPar& s, int side, bool reversed = false) {
        auto curve = HevKrRefPtr<KrxCurve>::Adopt(s.GetBoundaryCurve(side));
        if (reversed) curve->Reverse();
        return UtilityTest::WireBody({curve});
    }

    // A solver set up on the patch and the reference edge.
    HevKrRefPtr<HevKrMatchingOperatorImpl316> MakeSolver(const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                         int continuity, bool reversedReference = false) {
        auto solver = HevKrRefPtr<HevKrMatchingOperatorImpl316>::Adopt(new HevKrMatchingOperatorImpl316(nullptr));
        solver->SurfaceBody = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(surface).Get());
        solver->ReferenceBody = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(reference).Get());
        solver->MatchingEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*surface, 1).Get());
        solver->ReferenceEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*reference, 2, reversedReference).Get());
        solver->Continuity = continuity;
        return solver;
    }

    // Largest figures along the matched side (V start) of the surface at 41
    // samples, measured by OpenCASCADE.
    SolverTestFigures Independent(const KrxNurbsDiPar& result) const {
        Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(result);
        Handle(Geom_BSplineSurface) theirs = OrvaneOcctTwins::SurfaceTwin(*reference);
        TopoDS_Face referenceFace = BRepBuilderAPI_MakeFace(theirs, 1e-9);
        double u0, u1, v0, v1;
        mine->Bounds(u0, u1, v0, v1);
        SolverTestFigures f;
        for (int i = 0; i <= 40; ++i) {
            const double u = u0 + (u1 - u0) * i / 40.0;
            GeomLProp_SLProps props(mine, u, v0, 2, 1e-9);
            const gp_Pnt P = props.Value();
            BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(P), referenceFace);
            EXPECT_TRUE(distance.IsDone());
            f.distance = std::max(f.distance, distance.Value());
            GeomAPI_ProjectPointOnSurf foot(P, theirs);
            double a = 0.0, b = 0.0;
            foot.LowerDistanceParameters(a, b);
            GeomLProp_SLProps ref(theirs, a, b, 2, 1e-9);
            gp_Vec n = props.D1U().Crossed(props.D1V());
            n.Normalize();
            gp_Vec m = ref.D1U().Crossed(ref.D1V());
            m.Normalize();
            double angle = n.Angle(m);
            if (angle > kSolverTestPi / 2) angle = kSolverTestPi - angle;
            f.angle = std::max(f.angle, angle);
            // Across the edge: in the tangent plane, perpendicular to it.
            gp_Vec across = n.Crossed(props.D1U());
            across.Normalize();
            const double k1 = SolverTestNormalCurvature(mine, u, v0, across, m);
            const double k2 = SolverTestNormalCurvature(theirs, a, b, across, m);
            const double larger = std::max(std::fabs(k1), std::fabs(k2));
            if (larger > 1e-6) f.curvature = std::max(f.curvature, std::fabs(k1 - k2) / larger);
        }
        return f;
    }

    HevKrRefPtr<KrxNurbsDiPar> reference;
    HevKrRefPtr<KrxNurbsDiPar> patch;
};

TEST_F(MatchingSolver316Test, EveryContinuityMeetsTheReferenceAsIndependentlyMeasured) {
    const SolverTestFigures before = Independent(*patch);
    ASSERT_GT(before.distance, 0.4);
    ASSERT_GT(before.angle, 0.02);
    for (int continuity = 0; continuity <= 3; ++continuity) {
        auto solver = MakeSolver(patch, continuity);
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << "continuity " << continuity;
        HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
        ASSERT_TRUE(result);
        EXPECT_EQ(solver->MatchedSide, 1);
        EXPECT_EQ(solver->GetLastOrientation(), 1);
        const SolverTestFigures after = Independent(*result);
        EXPECT_LT(after.distance, solver->DistanceTolerance) << "continuity " << continuity;
        if (continuity >= 1) {
            EXPECT_LT(after.angle, solver->AngleTolerance) << "continuity " << continuity;
        }
        if (continuity >= 2) {
            EXPECT_LT(after.curvature, solver->CurvatureTolerance) << "continuity " << continuity;
        }

        // The solver's own measure of the result agrees with the independent one.
        solver->SurfaceBody = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(result).Get());
        solver->MatchingEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*result, 1).Get());
        double d = 0, a = 0, c = 0, g = 0;
        solver->MeasureDeviations(solver->ReferenceEdge.Get(), d, a, c, g, continuity, false);
        EXPECT_NEAR(d, after.distance, 0.1 * after.distance + 1e-6);
        if (continuity >= 1) {
            EXPECT_NEAR(a, after.angle, 0.1 * after.angle + 1e-5);
        }
        if (continuity >= 2) {
            EXPECT_NEAR(c, after.curvature, 0.1 * after.curvature + 1e-3);
        }
        EXPECT_GE(g, 0.0);  // the slope deviation is reported
    }
}

TEST_F(MatchingSolver316Test, MeasureBeforeAgreesWithTheIndependentFigures) {
    const SolverTestFigures before = Independent(*patch);
    auto solver = MakeSolver(patch, 2);
    double d = 0, a = 0, c = 0, g = 0;
    solver->MeasureDeviations(solver->ReferenceEdge.Get(), d, a, c, g, 2, false);
    EXPECT_EQ(solver->MatchedSide, 1);
    EXPECT_NEAR(d, before.distance, 0.1 * before.distance);
    EXPECT_NEAR(a, before.angle, 0.1 * before.angle);
}

TEST_F(MatchingSolver316Test, RowsBeyondTheReachOfTheContinuityAreUnchanged) {
    for (int continuity = 0; continuity <= 3; ++continuity) {
        auto solver = MakeSolver(patch, continuity);
        solver->BlendOption = 0;
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
        HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
        ASSERT_EQ(result->GetNumberOfControlPointsU(), patch->GetNumberOfControlPointsU());
        ASSERT_EQ(result->GetNumberOfControlPointsV(), patch->GetNumberOfControlPointsV());
        double moved = 0.0;
        for (int j = 0; j < result->GetNumberOfControlPointsV(); ++j)
            for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i) {
                Krx3DPoint p, q;
                result->GetControlPoint(i, j, p);
                patch->GetControlPoint(i, j, q);
                if (j > continuity) {
                    EXPECT_LT(p.DistanceTo(q), 1e-12) << "continuity " << continuity << " row " << j;
                } else {
                    moved = std::max(moved, p.DistanceTo(q));
                }
            }
        EXPECT_GT(moved, 0.1) << "continuity " << continuity;
    }
}

// Continuity 0 with the boundary fitted in the reference face's own
// parameters: the boundary row lies on the reference edge, at the point of
// the edge's own parameter (one UV coordinate runs along the edge); without
// dragging (blend option -1) the other rows are not touched. Parametrised by the wire's arc length instead, a
// boundary point sits at the same fraction of the edge's length.
TEST_F(MatchingSolver316Test, BoundaryFitFollowsTheReferenceParametrisation) {
    // The reference's U runs unevenly along x.
    const double xs[4] = {0.0, 0.8, 3.5, 10.0};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            reference->GetControlPoint(i, j, p);
            reference->SetControlPoint(i, j, Krx3DPoint(xs[i], p[1], p[2]));
        }
    auto edge = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(reference->GetBoundaryCurve(2));
    const double edgeLength = edge->Length(0.0, 1.0, 0);
    for (int flag : {1, 2}) {
        auto solver = MakeSolver(patch, 0);
        solver->ParamFlag = flag;
        solver->BlendOption = -1;
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << "flag " << flag;
        HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
        for (int j = 1; j < patch->GetNumberOfControlPointsV(); ++j)
            for (int i = 0; i < patch->GetNumberOfControlPointsU(); ++i) {
                Krx3DPoint p, q;
                result->GetControlPoint(i, j, p);
                patch->GetControlPoint(i, j, q);
                EXPECT_EQ(p.DistanceTo(q), 0.0) << "flag " << flag;
            }
        EXPECT_LT(Independent(*result).distance, 2e-3) << "flag " << flag;
        auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(result->GetBoundaryCurve(1));
        for (double t : {0.2, 0.45, 0.8}) {
            double p[3], q[3];
            boundary->Evaluate(t, p);
            if (flag == 1) {
                edge->Evaluate(t, q);
            } else {
                // The edge's point at the fraction t of its length, by bisection.
                double lo = 0.0, hi = 1.0;
                for (int k = 0; k < 60; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    (edge->Length(0.0, mid, 0) < t * edgeLength ? lo : hi) = mid;
                }
                edge->Evaluate(0.5 * (lo + hi), q);
            }
            EXPECT_NEAR(p[0], q[0], flag == 1 ? 1e-6 : 0.02) << "flag " << flag << " t " << t;
        }
    }
}

// With the boundary placed first, the cross conditions still bring the
// tangent plane and the curvature across.
TEST_F(MatchingSolver316Test, BoundaryPlacedThenCurvatureMatched) {
    for (int flag : {1, 2}) {
        auto solver = MakeSolver(patch, 2);
        solver->ParamFlag = flag;
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << "flag " << flag;
        const SolverTestFigures after = Independent(*solver->GetResult());
        EXPECT_LT(after.distance, solver->DistanceTolerance) << "flag " << flag;
        EXPECT_LT(after.angle, solver->AngleTolerance) << "flag " << flag;
        EXPECT_LT(after.curvature, solver->CurvatureTolerance) << "flag " << flag;
    }
}

// Tolerance mode 1 samples at least 40 parameters along the side and fits
// with parameter correction; the match holds as well.
TEST_F(MatchingSolver316Test, ToleranceModeOneSamplesDenselyAndStillMatches) {
    auto plain = MakeSolver(patch, 1);
    ASSERT_TRUE(plain->Solve(plain->ReferenceEdge.Get()));
    auto dense = MakeSolver(patch, 1);
    dense->ToleranceMode = 1;
    ASSERT_TRUE(dense->Solve(dense->ReferenceEdge.Get()));
    EXPECT_GE(dense->GetLastSampleCount(), 40);
    EXPECT_LT(plain->GetLastSampleCount(), dense->GetLastSampleCount());
    const SolverTestFigures after = Independent(*dense->GetResult());
    EXPECT_LT(after.distance, dense->DistanceTolerance);
    EXPECT_LT(after.angle, dense->AngleTolerance);
}

// In the curvature pass the boundary stays where it is: only the cross
// tangents and curvatures are set.
TEST_F(MatchingSolver316Test, CurvaturePassLeavesTheBoundaryInPlace) {
    for (int option : {0, 1, 2}) {
        auto solver = MakeSolver(patch, 2);
        solver->TwoStageMode = 3;
        solver->TwoStageOption = option;
        solver->TwoStageValue = 0.25;
        solver->BlendOption = -1;
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << "option " << option;
        HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
        double moved = 0.0, legs = 0.0;
        for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i) {
            Krx3DPoint p, q, p1, q1;
            result->GetControlPoint(i, 0, p);
            patch->GetControlPoint(i, 0, q);
            result->GetControlPoint(i, 1, p1);
            patch->GetControlPoint(i, 1, q1);
            moved = std::max(moved, p.DistanceTo(q));
            legs = std::max(legs, p1.DistanceTo(q1));
        }
        EXPECT_LT(moved, 1e-9) << "option " << option;
        EXPECT_GT(legs, 0.01) << "option " << option;
    }
}

// A target direction across the side (inside mode 2: the reference face's
// own cross derivative): every cross leg runs along it, which also holds
// the tangent plane.
TEST_F(MatchingSolver316Test, TargetDirectionPutsTheLegsAlongTheReferencesCrossDerivative) {
    auto solver = MakeSolver(patch, 1);
    solver->InsideMode = 2;
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
    EXPECT_LT(Independent(*result).angle, solver->AngleTolerance);
    Handle(Geom_BSplineSurface) theirs = OrvaneOcctTwins::SurfaceTwin(*reference);
    for (double u : {0.0, 0.35, 0.6, 1.0}) {
        const double at[2] = {u, 0.0};
        double S[3], Su[3], Sv[3];
        result->EvaluateRaw(at, true, true, S, Su, Sv);
        GeomAPI_ProjectPointOnSurf foot(gp_Pnt(S[0], S[1], S[2]), theirs);
        double a = 0.0, b = 0.0;
        foot.LowerDistanceParameters(a, b);
        GeomLProp_SLProps ref(theirs, a, b, 1, 1e-9);
        const gp_Vec leg(Sv[0], Sv[1], Sv[2]);
        double angle = leg.Angle(ref.D1V());
        if (angle > kSolverTestPi / 2) angle = kSolverTestPi - angle;
        EXPECT_LT(angle, 1e-3) << "u " << u;
    }
}

// An edge condition of its own (mode 0) sets the tangent across the side at
// its corner; the tangent plane still holds there.
TEST_F(MatchingSolver316Test, StartEdgeConditionSetsTheCornerTangent) {
    Handle(Geom_BSplineSurface) theirs = OrvaneOcctTwins::SurfaceTwin(*reference);
    GeomLProp_SLProps corner(theirs, 0.0, 1.0, 1, 1e-9);
    gp_Vec m = corner.Normal();
    gp_Vec across = corner.D1V().Normalized();
    // The reference's own cross direction turned 10 degrees in its tangent plane.
    const gp_Vec wanted = across.Rotated(gp_Ax1(corner.Value(), gp_Dir(m)), 10.0 * kSolverTestPi / 180.0);
    const Krx3DVector tangent(wanted.X(), wanted.Y(), wanted.Z());
    auto solver = MakeSolver(patch, 1);
    solver->StartCondition = KrxEdgeConditionData(1, 0, &tangent, nullptr, nullptr);
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    GeomLProp_SLProps mine(OrvaneOcctTwins::SurfaceTwin(*solver->GetResult()), 0.0, 0.0, 1, 1e-9);
    double angle = mine.D1V().Angle(wanted);
    if (angle > kSolverTestPi / 2) angle = kSolverTestPi - angle;
    EXPECT_LT(angle, 1e-3);
    // Without the condition the corner keeps the leg the tangent plane gave.
    auto plain = MakeSolver(patch, 1);
    ASSERT_TRUE(plain->Solve(plain->ReferenceEdge.Get()));
    GeomLProp_SLProps before(OrvaneOcctTwins::SurfaceTwin(*plain->GetResult()), 0.0, 0.0, 1, 1e-9);
    double other = before.D1V().Angle(wanted);
    if (other > kSolverTestPi / 2) other = kSolverTestPi - other;
    EXPECT_GT(other, 0.05);
}

// A candidate surface measured in no body: the same figures as the body of
// it, and the solver then holds the candidate's body and boundary.
TEST_F(MatchingSolver316Test, MeasureResultMeasuresTheCandidate) {
    auto solver = MakeSolver(patch, 2);
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
    double d1 = -1, a1 = -1, c1 = -1, g1 = -1;
    solver->MeasureResult(solver->ReferenceEdge.Get(), result.Get(), d1, a1, c1, g1);
    auto other = MakeSolver(result, 2);
    double d2 = -1, a2 = -1, c2 = -1, g2 = -1;
    other->MeasureDeviations(other->ReferenceEdge.Get(), d2, a2, c2, g2, -1, false);
    EXPECT_NEAR(d1, d2, 1e-9);
    EXPECT_NEAR(a1, a2, 1e-9);
    EXPECT_NEAR(c1, c2, 1e-9);
    EXPECT_NEAR(g1, g2, 1e-9);
    EXPECT_LT(d1, solver->DistanceTolerance);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    static_cast<HevKrTopBody*>(solver->SurfaceBody.Get())->GetSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    Krx3DPoint p, q;
    surfaces[0]->GetControlPoint(3, 1, p);
    result->GetControlPoint(3, 1, q);
    EXPECT_LT(p.DistanceTo(q), 1e-12);
    // Nothing to measure against: the outputs stay as they were.
    double d3 = 7, a3 = 7, c3 = 7, g3 = 7;
    solver->MeasureResult(nullptr, result.Get(), d3, a3, c3, g3);
    EXPECT_EQ(d3, 7);
    EXPECT_EQ(g3, 7);
}

TEST_F(MatchingSolver316Test, AReferenceAgainstTheBoundaryIsCoupledFromItsEnd) {
    auto solver = MakeSolver(patch, 1, true);
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    EXPECT_EQ(solver->GetLastOrientation(), -1);
    const SolverTestFigures after = Independent(*solver->GetResult());
    EXPECT_LT(after.distance, solver->DistanceTolerance);
    EXPECT_LT(after.angle, solver->AngleTolerance);
    // The boundary's start went to the reference's end, not across to its start.
    Krx3DPoint corner;
    solver->GetResult()->GetControlPoint(0, 0, corner);
    EXPECT_LT(corner[0], 1.0);
}

// A reference edge too short to parametrise (0.0005 long): the boundary
// parameters become uniform and the fit still lands on it.
TEST_F(MatchingSolver316Test, AReferenceWithoutLengthGivesUniformParameters) {
    auto solver = MakeSolver(patch, 0);
    solver->ParamFlag = 2;
    solver->ReferenceEdge =
        HevKrRefPtr<HevKrTopObject>(UtilityTest::WireBody({UtilityTest::Segment(Krx3DPoint(5, 0, 0),
                                                                                Krx3DPoint(5.0005, 0, 0))})
                                        .Get());
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(solver->GetResult()->GetBoundaryCurve(1));
    for (int i = 0; i < boundary->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        boundary->GetControlPoint(0, i, p);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        EXPECT_LT(p.DistanceTo(Krx3DPoint(5.00025, 0, 0)), 0.01);
    }
}

TEST_F(MatchingSolver316Test, OrderPassesAreBoundedAndTheOrderNeverPassesSixteen) {
    struct Case {
        int mode;
        int addMax;
        int expectedOrder;
    };
    for (const Case c : {Case{4, 0, 4}, Case{4, 30, 16}, Case{1, 30, 16}, Case{1, 6, 6}, Case{3, 5, 4}}) {
        auto solver = MakeSolver(patch, 1);
        solver->LongOrderMode = c.mode;
        solver->AddMaxLongOrder = c.addMax;
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << "mode " << c.mode << " add " << c.addMax;
        EXPECT_EQ(solver->GetLastLongOrder(), c.expectedOrder) << "mode " << c.mode << " add " << c.addMax;
        if (c.mode == 4 && c.addMax == 0) {
            EXPECT_EQ(solver->GetLastFitCount(), 1);
        }
        EXPECT_LE(solver->GetLastFitCount(), 13);
        EXPECT_LE(solver->GetResult()->GetOrderU(), 16);
    }
}

// The rows taken back from the start surface, on a result laid out with the
// side as its V start row (8 rows across).
TEST_F(MatchingSolver316Test, FarRowsRestoredByBlendOption) {
    auto start = MakePatch(8);
    struct Case {
        int blendOption;
        int continuity;
        int level;
        int rows;
    };
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 0, 1}, {-1, 1, 0, 6}, {-1, 1, 3, 4}, {-1, 2, 0, 5}, {10, 3, 0, 1}};
    for (const Case& c : cases) {
        auto solver = MakeSolver(start, c.continuity);
        solver->BlendOption = c.blendOption;
        solver->MatchedSide = 1;
        auto moved = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*start));
        for (int i = 0; i < moved->GetNumberOfControlPointsU(); ++i)
            for (int j = 0; j < moved->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                moved->GetControlPoint(i, j, p);
                moved->SetControlPoint(i, j, p + Krx3DVector(0, 0, 1));
            }
        solver->Result = moved;
        solver->RestoreFarRows(start.Get(), c.level);
        int restored = 0;
        for (int j = 0; j < 8; ++j) {
            Krx3DPoint p, q;
            solver->Result->GetControlPoint(2, j, p);
            start->GetControlPoint(2, j, q);
            if (p.DistanceTo(q) == 0.0) {
                ++restored;
                EXPECT_GE(j, 8 - c.rows) << "blend " << c.blendOption;
            }
        }
        EXPECT_EQ(restored, c.rows) << "blend " << c.blendOption << " continuity " << c.continuity;
    }
}

// Dragging by a positive blend option moves the inner rows along, the far
// boundary row stays (and is taken back).
TEST_F(MatchingSolver316Test, BlendOptionOneKeepsTheFarBoundaryRow) {
    auto solver = MakeSolver(patch, 1);
    solver->BlendOption = 1;
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
    const int last = result->GetNumberOfControlPointsV() - 1;
    double far = 0.0, inner = 0.0;
    for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i) {
        Krx3DPoint p, q;
        result->GetControlPoint(i, last, p);
        patch->GetControlPoint(i, last, q);
        far = std::max(far, p.DistanceTo(q));
        result->GetControlPoint(i, 3, p);
        patch->GetControlPoint(i, 3, q);
        inner = std::max(inner, p.DistanceTo(q));
    }
    EXPECT_EQ(far, 0.0);
    EXPECT_GT(inner, 0.01);
    EXPECT_LT(Independent(*result).angle, solver->AngleTolerance);
}

// Each side is matched in the surface's own layout: the result has the
// input's parameter directions and its other three sides where they were.
TEST_F(MatchingSolver316Test, EverySideComesBackInTheSurfacesOwnOrientation) {
    struct Case {
        int side;
        bool swap;
        bool reverseU;
        bool reverseV;
    };
    // Layouts of the same patch in which its matched side is side 0, 1, 2, 3.
    for (const Case c : {Case{0, true, false, false}, Case{1, false, false, false}, Case{2, false, false, true},
                         Case{3, true, true, false}}) {
        auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*patch));
        if (c.reverseV) surface->ReverseV();
        if (c.swap) surface->SwapUV();
        if (c.reverseU) surface->ReverseU();
        auto solver = MakeSolver(surface, 1);
        solver->MatchingEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*surface, c.side).Get());
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << "side " << c.side;
        EXPECT_EQ(solver->MatchedSide, c.side);
        HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
        ASSERT_EQ(result->GetNumberOfControlPointsU(), surface->GetNumberOfControlPointsU()) << "side " << c.side;
        ASSERT_EQ(result->GetNumberOfControlPointsV(), surface->GetNumberOfControlPointsV()) << "side " << c.side;
        // The side opposite the matched one is untouched, the matched one on
        // the reference edge (y = 0, z = 0).
        const int opposite = 3 - c.side;
        auto far = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(result->GetBoundaryCurve(opposite));
        auto farBefore = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(opposite));
        auto matched = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(result->GetBoundaryCurve(c.side));
        for (double t : {0.0, 0.3, 0.7, 1.0}) {
            double p[3], q[3];
            far->Evaluate(t, p);
            farBefore->Evaluate(t, q);
            EXPECT_LT(Krx3DPoint(p).DistanceTo(Krx3DPoint(q)), 1e-12) << "side " << c.side;
            matched->Evaluate(t, p);
            EXPECT_LT(std::hypot(p[1], p[2]), solver->DistanceTolerance) << "side " << c.side;
        }
    }
}

TEST_F(MatchingSolver316Test, PlaneMatchingAtARightAngleMeetsThePlanePerpendicularly) {
    // The reference is the plane z = 0 (a flat face) with its edge y = 0.
    reference = UtilityTest::Bilinear(Krx3DPoint(0, -6, 0), Krx3DPoint(10, -6, 0), Krx3DPoint(0, 0, 0),
                                      Krx3DPoint(10, 0, 0));
    auto solver = MakeSolver(patch, 1);
    solver->ReferenceEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*reference, 2).Get());
    solver->PlaneMatchingActivated = 1;
    solver->PlaneMatchAngle = kSolverTestPi / 2;
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(*solver->GetResult());
    double u0, u1, v0, v1;
    mine->Bounds(u0, u1, v0, v1);
    for (int i = 0; i <= 40; ++i) {
        GeomLProp_SLProps props(mine, u0 + (u1 - u0) * i / 40.0, v0, 1, 1e-9);
        ASSERT_TRUE(props.IsNormalDefined());
        // The normal lies in the plane: its angle to the plane's normal is 90 degrees.
        EXPECT_LT(std::fabs(props.Normal().Z()), std::sin(solver->AngleTolerance));
        EXPECT_LT(std::fabs(props.Value().Z()), solver->DistanceTolerance);
        EXPECT_LT(std::fabs(props.Value().Y()), solver->DistanceTolerance);
    }
    double d = 0, a = 0, c = 0, g = 0;
    solver->SurfaceBody = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(solver->GetResult()).Get());
    solver->MatchingEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*solver->GetResult(), 1).Get());
    solver->MeasureDeviations(solver->ReferenceEdge.Get(), d, a, c, g, 1, false);
    EXPECT_LT(a, solver->AngleTolerance);
    EXPECT_EQ(c, 0.0);  // no curvature is compared against a plane at an angle
}

// The measure samples the matched edge's wire at i / 40 of its length; level
// -1 draws no segment between samples, level 0 does.
TEST_F(MatchingSolver316Test, MeasureSamplesAndDrawing) {
    auto solver = MakeSolver(patch, 1);
    auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(patch->GetBoundaryCurve(1));
    double start[3], end[3];
    boundary->Evaluate(0.0, start);
    boundary->Evaluate(1.0, end);
    for (int level : {-1, 0}) {
        double d = 0, a = 0, c = 0, g = 0;
        auto added = TmpDisplayTestSupport::Added(
            [&] { solver->MeasureDeviations(solver->ReferenceEdge.Get(), d, a, c, g, level, true); });
        EXPECT_GE(d, 0.0);
        EXPECT_GE(a, 0.0);
        EXPECT_GE(c, 0.0);
        EXPECT_GE(g, 0.0);
        ASSERT_EQ(added.size(), level < 0 ? 41u : 81u) << "level " << level;
        int sample = 0;
        for (const auto& element : added) {
            Krx3DPoint from, to;
            ASSERT_TRUE(TmpDisplayTestSupport::LineEnds(element, from, to));
            // The lines to the reference start at the samples.
            if (to[2] < 0.25) {
                const double f = sample / 40.0;
                const Krx3DPoint expected(start[0] + f * (end[0] - start[0]), start[1] + f * (end[1] - start[1]),
                                          start[2] + f * (end[2] - start[2]));
                EXPECT_LT(from.DistanceTo(expected), 1e-6) << "sample " << sample;
                ++sample;
            }
        }
        EXPECT_EQ(sample, 41);
    }
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
}

// A normal at 170 degrees to the reference's counts as 10 degrees: the
// patch's U runs backwards, its normal points away.
TEST_F(MatchingSolver316Test, OppositeNormalsCountAsTheirLineAngle) {
    reference = UtilityTest::Bilinear(Krx3DPoint(0, -6, 0), Krx3DPoint(10, -6, 0), Krx3DPoint(0, 0, 0),
                                      Krx3DPoint(10, 0, 0));
    const double tilt = 10.0 * kSolverTestPi / 180.0;
    auto tilted = UtilityTest::Bilinear(Krx3DPoint(10, 0, 0), Krx3DPoint(0, 0, 0),
                                        Krx3DPoint(10, 6 * std::cos(tilt), 6 * std::sin(tilt)),
                                        Krx3DPoint(0, 6 * std::cos(tilt), 6 * std::sin(tilt)));
    auto solver = MakeSolver(tilted, 1);
    solver->ReferenceEdge = HevKrRefPtr<HevKrTopObject>(BoundaryBody(*reference, 2).Get());
    double d = 0, a = 0, c = 0, g = 0;
    solver->MeasureDeviations(solver->ReferenceEdge.Get(), d, a, c, g, 1, false);
    EXPECT_NEAR(a, tilt, 1e-9);
    EXPECT_LT(d, 1e-9);
}

TEST_F(MatchingSolver316Test, SettingsNoSolveCanHonourLeaveThePreviousResult) {
    auto solver = MakeSolver(patch, 1);
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    HevKrRefPtr<KrxNurbsDiPar> previous = solver->GetResult();
    auto expectRefused = [&](const char* what) {
        EXPECT_FALSE(solver->Solve(solver->ReferenceEdge.Get())) << what;
        EXPECT_EQ(solver->GetResult().Get(), previous.Get()) << what;
    };
    solver->DistanceTolerance = 0.0;
    expectRefused("distance tolerance 0");
    solver->DistanceTolerance = 0.001;
    solver->AngleTolerance = -1.0;
    expectRefused("negative angle tolerance");
    solver->AngleTolerance = 0.00872664626;
    solver->Continuity = 5;
    expectRefused("continuity 5");
    solver->Continuity = 1;
    HevKrRefPtr<HevKrTopObject> edge = solver->ReferenceEdge;
    solver->ReferenceEdge.Reset();
    expectRefused("no reference");
    solver->ReferenceEdge = edge;
    HevKrRefPtr<HevKrTopObject> matching = solver->MatchingEdge;
    solver->MatchingEdge.Reset();
    expectRefused("no matching edge");
    solver->MatchingEdge = matching;
    solver->SurfaceBody.Reset();
    expectRefused("no surface");
    EXPECT_FALSE(solver->RunInside());
}

// G3 needs four control points across; a surface of order 3 across is refused.
TEST_F(MatchingSolver316Test, CurvatureDerivativeOnAnOrderThreeSurfaceIsRefused) {
    auto quadratic = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(3, 5), 3, false));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) {
            Krx3DPoint p;
            patch->GetControlPoint(i, j, p);
            quadratic->SetControlPoint(i, j, p);
        }
    auto solver = MakeSolver(quadratic, 3);
    EXPECT_FALSE(solver->Solve(solver->ReferenceEdge.Get()));
    EXPECT_FALSE(solver->GetResult());
    solver->Continuity = 2;
    EXPECT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    EXPECT_LT(Independent(*solver->GetResult()).curvature, solver->CurvatureTolerance);
}

// Curvature pass, sub-mode 0: the side stays and its tangent plane turns to
// hold the direction to the reference point. The patch stops 1 short of the
// reference edge across its side and 0.1 above it; the boundary and the
// reference edge are straight and equally long, so the coupled reference
// point of a boundary point lies at the same fraction of the reference edge.
TEST_F(MatchingSolver316Test, CurvaturePassSubModeZeroTurnsTheTangentPlaneTowardTheReference) {
    auto shortOf = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*patch));
    for (int i = 0; i < shortOf->GetNumberOfControlPointsU(); ++i)
        for (int j = 0; j < shortOf->GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            shortOf->GetControlPoint(i, j, p);
            shortOf->SetControlPoint(i, j, p + Krx3DVector(0.0, 1.0, -0.4));
        }
    auto leaning = [&](const KrxNurbsDiPar& surface) {
        Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(surface);
        double u0, u1, v0, v1;
        mine->Bounds(u0, u1, v0, v1);
        const gp_Pnt first = mine->Value(u0, v0), last = mine->Value(u1, v0);
        double largest = 0.0;
        for (int i = 0; i <= 200; ++i) {
            GeomLProp_SLProps props(mine, u0 + (u1 - u0) * i / 200.0, v0, 1, 1e-9);
            const double fraction = first.Distance(props.Value()) / first.Distance(last);
            const gp_Vec toReference(props.Value(), gp_Pnt(10.0 * fraction, 0.0, 0.0));
            gp_Vec n = props.D1U().Crossed(props.D1V());
            largest = std::max(largest, std::fabs(n.Normalized().Dot(toReference.Normalized())));
        }
        return largest;
    };
    for (int continuity = 1; continuity <= 2; ++continuity) {
        auto solver = MakeSolver(shortOf, continuity);
        solver->TwoStageMode = 1;
        solver->TwoStageOption = 0;
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << continuity;
        HevKrRefPtr<KrxNurbsDiPar> result = solver->GetResult();
        for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i) {
            Krx3DPoint p, q;
            result->GetControlPoint(i, 0, p);
            shortOf->GetControlPoint(i, 0, q);
            EXPECT_LT(p.DistanceTo(q), 1e-9) << continuity;
        }
        EXPECT_LT(leaning(*result), 1e-3) << continuity;
        if (continuity == 2) {
            // Straight toward it: no normal curvature across the side.
            Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(*result);
            double u0, u1, v0, v1;
            mine->Bounds(u0, u1, v0, v1);
            for (int i = 0; i <= 20; ++i) {
                const double u = u0 + (u1 - u0) * i / 20.0;
                GeomLProp_SLProps props(mine, u, v0, 1, 1e-9);
                EXPECT_LT(std::fabs(SolverTestNormalCurvature(mine, u, v0, props.D1V(), props.Normal())), 1e-3);
            }
        }
    }
    // The patch itself does not hold that direction.
    EXPECT_GT(leaning(*shortOf), 0.05);
}

// Edge conditions in a curvature pass (sub-mode 0): the corner tangents
// taken from the reference face are rebuilt into the plane the pass holds
// there (through the side and the reference point): the corners lean toward
// the reference as every other sample does, and the corner tangent is the
// reference's cross direction brought into that plane (not merely the leg in
// the plane nearest to a direction that leaves it).
TEST_F(MatchingSolver316Test, CurvaturePassRebuildsTheCornerTangentsIntoItsPlane) {
    auto shortOf = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*patch));
    for (int i = 0; i < shortOf->GetNumberOfControlPointsU(); ++i)
        for (int j = 0; j < shortOf->GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            shortOf->GetControlPoint(i, j, p);
            shortOf->SetControlPoint(i, j, p + Krx3DVector(0.0, 1.0, -0.4));
        }
    Handle(Geom_BSplineSurface) theirs = OrvaneOcctTwins::SurfaceTwin(*reference);
    for (int continuity = 1; continuity <= 2; ++continuity) {
        auto solver = MakeSolver(shortOf, continuity);
        solver->TwoStageMode = 1;
        solver->TwoStageOption = 0;
        solver->StartCondition = KrxEdgeConditionData(1, 1, nullptr, nullptr, nullptr);
        solver->EndCondition = KrxEdgeConditionData(1, 1, nullptr, nullptr, nullptr);
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << continuity;
        Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(*solver->GetResult());
        double u0, u1, v0, v1;
        mine->Bounds(u0, u1, v0, v1);
        for (int end = 0; end < 2; ++end) {
            GeomLProp_SLProps props(mine, end == 0 ? u0 : u1, v0, 1, 1e-9);
            // The reference point of the corner: the reference edge's end.
            const gp_Pnt target(end == 0 ? 0.0 : 10.0, 0.0, 0.0);
            const gp_Vec toReference(props.Value(), target);
            gp_Vec m = props.D1U().Crossed(toReference);
            m.Normalize();
            gp_Vec n = props.D1U().Crossed(props.D1V());
            n.Normalize();
            EXPECT_LT(std::fabs(n.Dot(toReference.Normalized())), 1e-3) << continuity << " " << end;
            const gp_Vec cross = GeomLProp_SLProps(theirs, end == 0 ? 0.0 : 1.0, 1.0, 1, 1e-9).D1V();
            const gp_Vec wanted = m.Crossed(cross.Crossed(m));
            double angle = props.D1V().Angle(wanted);
            angle = std::min(angle, kSolverTestPi - angle);
            EXPECT_LT(angle, 1e-3) << continuity << " " << end;
            // The reference's own cross direction leaves that plane.
            EXPECT_GT(std::fabs(cross.Normalized().Dot(m)), 0.02) << end;
        }
    }
}

// A flat reference face (z = 0, y from -6 to 0 along V, its V-end edge the
// x axis from 0 to 10) and a patch leaving that edge at 30 degrees up,
// sheared along the edge by `shear` per unit across it and lifted by `lift`.
class MatchingSolverFlatReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        reference = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
            new KrxNurbsDiPar(KrxTestCurves::UniformKnots(4, 4), KrxTestCurves::UniformKnots(4, 4), 3, false));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) reference->SetControlPoint(i, j, Krx3DPoint(10.0 * i / 3.0, -6.0 + 2.0 * j, 0.0));
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    static HevKrRefPtr<KrxNurbsDiPar> Patch(double shear, double lift) {
        auto s = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
            new KrxNurbsDiPar(KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(4, 7), 3, false));
        const double rise = 30.0 * kSolverTestPi / 180.0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 7; ++j) {
                const double r = 6.0 * j / 6.0;
                s->SetControlPoint(i, j, Krx3DPoint(10.0 * i / 5.0 + shear * r, r * std::cos(rise),
                                                    lift + r * std::sin(rise) + 0.02 * r * r));
            }
        return s;
    }

    HevKrRefPtr<HevKrMatchingOperatorImpl316> MakeSolver(const HevKrRefPtr<KrxNurbsDiPar>& surface, int continuity) {
        auto solver = HevKrRefPtr<HevKrMatchingOperatorImpl316>::Adopt(new HevKrMatchingOperatorImpl316(nullptr));
        solver->SurfaceBody = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(surface).Get());
        solver->ReferenceBody = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(reference).Get());
        solver->MatchingEdge = HevKrRefPtr<HevKrTopObject>(
            UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(surface->GetBoundaryCurve(1))}).Get());
        solver->ReferenceEdge = HevKrRefPtr<HevKrTopObject>(
            UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(2))}).Get());
        solver->Continuity = continuity;
        return solver;
    }

    static double LineAngle(const gp_Vec& a, const gp_Vec& b) {
        const double angle = a.Angle(b);
        return std::min(angle, kSolverTestPi - angle);
    }

    HevKrRefPtr<KrxNurbsDiPar> reference;
};

// Inside modes 1 and 4: the legs across the side reach the reference's
// tangent plane by moving along the inside direction, so that the cross
// derivative along the side changes only along it; the other modes turn
// them about the side.
TEST_F(MatchingSolverFlatReferenceTest, InsideModesOneAndFourMoveTheLegsAlongTheInsideDirection) {
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch(0.0, 0.0);
    Handle(Geom_BSplineSurface) before = OrvaneOcctTwins::SurfaceTwin(*patch);
    const gp_Vec direction = gp_Vec(0.0, 1.0, 1.0).Normalized();
    for (int mode : {0, 1, 4}) {
        for (int continuity = 1; continuity <= 2; ++continuity) {
            auto solver = MakeSolver(patch, continuity);
            solver->InsideMode = mode;
            solver->InsideDirection = Krx3DVector(direction.X(), direction.Y(), direction.Z());
            ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << mode;
            Handle(Geom_BSplineSurface) after = OrvaneOcctTwins::SurfaceTwin(*solver->GetResult());
            double u0, u1, v0, v1;
            after->Bounds(u0, u1, v0, v1);
            double offDirection = 0.0, tilt = 0.0, bend = 0.0;
            for (int i = 0; i <= 40; ++i) {
                const double u = u0 + (u1 - u0) * i / 40.0;
                GeomLProp_SLProps now(after, u, v0, 1, 1e-9), was(before, u, v0, 1, 1e-9);
                offDirection = std::max(offDirection, LineAngle(now.D1V() - was.D1V(), direction));
                const gp_Vec normal = now.D1U().Crossed(now.D1V());
                tilt = std::max(tilt, LineAngle(normal, gp_Vec(0.0, 0.0, 1.0)));
                bend = std::max(bend, std::fabs(SolverTestNormalCurvature(after, u, v0, normal.Crossed(now.D1U()),
                                                                          gp_Vec(0.0, 0.0, 1.0))));
            }
            EXPECT_LT(tilt, solver->AngleTolerance) << mode << " G" << continuity;
            // The flat reference's curvature across is met at G2.
            if (continuity == 2) {
                EXPECT_LT(bend, 1e-4) << mode;
            }
            if (mode == 0) {
                EXPECT_GT(offDirection, 0.1) << " G" << continuity;
            } else {
                EXPECT_LT(offDirection, 1e-6) << mode << " G" << continuity;
            }
        }
    }
}

// Edge condition mode 2 at the start of the side: the corner's cross tangent
// is the start tangent of the patch's own first iso-curve projected onto the
// reference (here a plane, so the projection drops z).
TEST_F(MatchingSolverFlatReferenceTest, EdgeConditionModeTwoFollowsTheProjectedFirstIsoCurve) {
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch(0.6, 0.3);
    Handle(Geom_BSplineSurface) before = OrvaneOcctTwins::SurfaceTwin(*patch);
    double u0, u1, v0, v1;
    before->Bounds(u0, u1, v0, v1);
    const gp_Vec leaving = GeomLProp_SLProps(before, u0, v0, 1, 1e-9).D1V();
    const gp_Vec wanted(leaving.X(), leaving.Y(), 0.0);
    auto corner = [&](const KrxNurbsDiPar& result) {
        return LineAngle(GeomLProp_SLProps(OrvaneOcctTwins::SurfaceTwin(result), u0, v0, 1, 1e-9).D1V(), wanted);
    };
    auto solver = MakeSolver(patch, 1);
    solver->StartCondition = KrxEdgeConditionData(1, 2, nullptr, nullptr, nullptr);
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    EXPECT_LT(corner(*solver->GetResult()), 1e-3);
    // The reference's own cross direction is not that direction. Without the
    // condition the corner keeps the patch's side boundary in its plane,
    // which over a plane cuts the same direction from it.
    EXPECT_GT(LineAngle(wanted, gp_Vec(0.0, 1.0, 0.0)), 0.3);
    auto plain = MakeSolver(patch, 1);
    ASSERT_TRUE(plain->Solve(plain->ReferenceEdge.Get()));
    EXPECT_LT(corner(*plain->GetResult()), 1e-3);
    // The projection of a curve that leaves along the normal has no start
    // tangent: the solver's projection says so.
    auto straightUp = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(patch->GetBoundaryCurve(0));
    for (int k = 0; k < straightUp->GetNumberOfControlPoints(); ++k)
        straightUp->SetControlPoint(0, k, Krx3DPoint(5.0, 0.0, 1.0 + k));
    Krx3DVector tangent;
    EXPECT_FALSE(solver->ProjectFirstIsoCurve(*straightUp, *reference, Krx2DPoint(0.5, 1.0), tangent));
}

// Curvature vector of the surface's parameter line along V at (u, v): the
// part of its second derivative across its tangent over the speed squared.
gp_Vec SolverTestIsoLineCurvature(const Handle(Geom_BSplineSurface)& s, double u, double v) {
    GeomLProp_SLProps props(s, u, v, 2, 1e-9);
    const gp_Vec d1 = props.D1V(), d2 = props.D2V();
    const double w = d1.SquareMagnitude();
    return (d2 - d1 * (d2.Dot(d1) / w)) / w;
}

// Edge conditions of level 2 at both ends of the side: the corner's cross
// curve bends as the reference face's parameter line across the edge does
// there, in the tangent plane as well as across it (the whole curvature
// vector of the matched surface's side edge at the corner is the
// reference's), measured on the twins. Without them the corners keep the
// patch's own straight cross lines.
TEST_F(MatchingSolverFlatReferenceTest, EdgeCurvatureConditionsBendTheCornersAsTheReference) {
    // The flat reference with parameter lines across the edge bent in its
    // plane (x shifts with the distance from the edge).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            reference->SetControlPoint(i, j, Krx3DPoint(10.0 * i / 3.0 + 0.25 * (1.0 + 0.2 * i) * (3 - j) * (3 - j),
                                                        -6.0 + 2.0 * j, 0.0));
    Handle(Geom_BSplineSurface) theirs = OrvaneOcctTwins::SurfaceTwin(*reference);
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch(0.0, 0.2);
    auto cornerGaps = [&](const KrxNurbsDiPar& result, double& inPlane, double& across) {
        Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(result);
        double u0, u1, v0, v1;
        mine->Bounds(u0, u1, v0, v1);
        inPlane = across = 0.0;
        for (int end = 0; end < 2; ++end) {
            const gp_Vec K = SolverTestIsoLineCurvature(mine, end == 0 ? u0 : u1, v0);
            const gp_Vec R = SolverTestIsoLineCurvature(theirs, end == 0 ? 0.0 : 1.0, 1.0);
            const gp_Vec gap = K - R;
            inPlane = std::max(inPlane, std::hypot(gap.X(), gap.Y()) / R.Magnitude());
            across = std::max(across, std::fabs(gap.Z()));
        }
    };
    for (int blend : {0, -1}) {
        auto solver = MakeSolver(patch, 2);
        solver->BlendOption = blend;
        solver->StartCondition = KrxEdgeConditionData(2, 1, nullptr, nullptr, nullptr);
        solver->EndCondition = KrxEdgeConditionData(2, 1, nullptr, nullptr, nullptr);
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << blend;
        double inPlane = 0.0, across = 0.0;
        cornerGaps(*solver->GetResult(), inPlane, across);
        EXPECT_LT(inPlane, 0.02) << blend;
        EXPECT_LT(across, 1e-3) << blend;
        // The edge itself still meets the flat reference at G1 and G2.
        Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(*solver->GetResult());
        double u0, u1, v0, v1;
        mine->Bounds(u0, u1, v0, v1);
        for (int i = 0; i <= 40; ++i) {
            const double u = u0 + (u1 - u0) * i / 40.0;
            GeomLProp_SLProps props(mine, u, v0, 1, 1e-9);
            const gp_Vec normal = props.D1U().Crossed(props.D1V());
            EXPECT_LT(LineAngle(normal, gp_Vec(0.0, 0.0, 1.0)), solver->AngleTolerance) << blend << " " << u;
            EXPECT_LT(std::fabs(SolverTestNormalCurvature(mine, u, v0, normal.Crossed(props.D1U()),
                                                          gp_Vec(0.0, 0.0, 1.0))),
                      1e-3)
                << blend << " " << u;
        }
    }
    // A condition of its own (mode 0) at the start: the corner leaves along
    // its tangent and bends along its direction by its curvature.
    {
        const Krx3DVector tangent(0.0, 1.0, 0.0), bend(1.0, 0.0, 0.0);
        const double curvature = 0.05;
        auto solver = MakeSolver(patch, 2);
        solver->StartCondition = KrxEdgeConditionData(2, 0, &tangent, &curvature, &bend);
        ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
        Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(*solver->GetResult());
        double u0, u1, v0, v1;
        mine->Bounds(u0, u1, v0, v1);
        const gp_Vec K = SolverTestIsoLineCurvature(mine, u0, v0);
        EXPECT_NEAR(K.X(), curvature, 0.02 * curvature);
        EXPECT_LT(std::fabs(K.Y()), 0.02 * curvature);
        EXPECT_LT(std::fabs(K.Z()), 1e-3);
    }
    // Level 1 sets the corner tangents only: the corners do not bend so.
    auto tangentOnly = MakeSolver(patch, 2);
    tangentOnly->StartCondition = KrxEdgeConditionData(1, 1, nullptr, nullptr, nullptr);
    tangentOnly->EndCondition = KrxEdgeConditionData(1, 1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tangentOnly->Solve(tangentOnly->ReferenceEdge.Get()));
    double inPlane = 0.0, across = 0.0;
    cornerGaps(*tangentOnly->GetResult(), inPlane, across);
    EXPECT_GT(inPlane, 0.3);
}

// Signed curvature of the surface's parameter line along V at (u, v) in the
// plane of its tangent and the normal n, and its arc-length rate, from the
// OpenCASCADE twin's derivatives.
void SolverTestIsoLineRate(const Handle(Geom_BSplineSurface)& s, double u, double v, const gp_Vec& n, double& kappa,
                           double& rate) {
    gp_Vec d1, d2, d3;
    const Handle(Geom_Curve) iso = s->UIso(u);
    gp_Pnt q;
    iso->D3(v, q, d1, d2, d3);
    const double w = d1.SquareMagnitude();
    const gp_Vec B = d1.Crossed(n).Normalized();
    kappa = d1.Crossed(d2).Dot(B) / (w * std::sqrt(w));
    rate = (d1.Crossed(d3).Dot(B) * w - 3.0 * d1.Crossed(d2).Dot(B) * d1.Dot(d2)) / (w * w * w);
}

// G3 against a flat edge of a reference that rises as a cube across it: the
// curvature across is 0 at the edge but changes at a known rate, which the
// cross curves of the matched surface take on (measured on the twins, in the
// direction away from the reference on both).
TEST_F(MatchingSolverFlatReferenceTest, CurvatureDerivativeTakesTheReferencesRate) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            reference->SetControlPoint(i, j, Krx3DPoint(10.0 * i / 3.0, -6.0 + 2.0 * j, j == 0 ? -1.5 : 0.0));
    Handle(Geom_BSplineSurface) theirs = OrvaneOcctTwins::SurfaceTwin(*reference);
    auto solver = MakeSolver(Patch(0.0, 0.2), 3);
    ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get()));
    Handle(Geom_BSplineSurface) mine = OrvaneOcctTwins::SurfaceTwin(*solver->GetResult());
    double u0, u1, v0, v1;
    mine->Bounds(u0, u1, v0, v1);
    double referenceKappa = 0.0, referenceRate = 0.0;
    SolverTestIsoLineRate(theirs, 0.5, 1.0, gp_Vec(0.0, 0.0, 1.0), referenceKappa, referenceRate);
    ASSERT_GT(std::fabs(referenceRate), 1e-3);
    for (int i = 1; i < 10; ++i) {
        const double u = u0 + (u1 - u0) * i / 10.0;
        double kappa = 0.0, rate = 0.0;
        SolverTestIsoLineRate(mine, u, v0, gp_Vec(0.0, 0.0, 1.0), kappa, rate);
        EXPECT_NEAR(kappa, referenceKappa, 1e-4) << u;
        EXPECT_NEAR(rate, referenceRate, 0.02 * std::fabs(referenceRate)) << u;
    }
}

TEST(MatchingSolver316Make, TheMakeFunctionsGiveThisSolver) {
    HevKrRefPtr<HevKrMatchingOperatorImpl> made;
    CreateMatchingOperatorImpl316(made, nullptr);
    EXPECT_TRUE(HevKrIsA<HevKrMatchingOperatorImpl316>(made.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrMatchingOperatorImpl316>(CreateMatchingImpl(nullptr).Get()));
    EXPECT_EQ(made->GetRefCount(), 1);
}

}  // namespace

// A reference body of one untrimmed face is walked sample by sample, a body of
// several faces is searched whole at every sample: with a second face far
// from the edge, the nearest face is the same one, so the measure before,
// the solve and the measure after agree between the two, whether the
// reference edge lies on the face or off it.
TEST_F(MatchingSolver316Test, AOneFaceReferenceMeasuresAndSolvesAsTheSearchedBodyDoes) {
    auto far = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*reference));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            reference->GetControlPoint(i, j, p);
            far->SetControlPoint(i, j, Krx3DPoint(p.GetX(), p.GetY(), p.GetZ() + 100.0));
        }
    const HevKrRefPtr<HevKrTopBody> single = UtilityTest::SurfaceBody(reference);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(single.Get());
    ASSERT_TRUE(factory);
    std::vector<HevKrRefPtr<HevKrTopFace>> near, distant;
    single->GetFaces(near);
    UtilityTest::SurfaceBody(far)->GetFaces(distant);
    ASSERT_EQ(near.size(), 1u);
    ASSERT_EQ(distant.size(), 1u);
    const HevKrRefPtr<HevKrTopBody> both = factory->CreateBodyFromFaces(
        {HevKrRefPtr<HevKrTopCell>(distant[0].Get()), HevKrRefPtr<HevKrTopCell>(near[0].Get())}, nullptr);
    ASSERT_TRUE(both);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    both->GetFaces(faces);
    ASSERT_EQ(faces.size(), 2u);

    for (const double lift : {0.0, 0.01}) {
        SCOPED_TRACE(lift);
        auto edge = HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(2));
        if (lift != 0.0) {
            auto lifted = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*reference));
            for (int i = 0; i < 4; ++i) {
                Krx3DPoint p;
                reference->GetControlPoint(i, 3, p);
                lifted->SetControlPoint(i, 3, Krx3DPoint(p.GetX(), p.GetY(), p.GetZ() + lift));
            }
            edge = HevKrRefPtr<KrxCurve>::Adopt(lifted->GetBoundaryCurve(2));
        }
        const HevKrRefPtr<HevKrTopBody> edgeBody = UtilityTest::WireBody({edge});
        double before[2][4], after[2][4];
        HevKrRefPtr<KrxNurbsDiPar> results[2];
        for (int k = 0; k < 2; ++k) {
            auto solver = MakeSolver(patch, 2);
            solver->ReferenceBody = HevKrRefPtr<HevKrTopObject>(k == 0 ? single.Get() : both.Get());
            solver->ReferenceEdge = HevKrRefPtr<HevKrTopObject>(edgeBody.Get());
            double* b = before[k];
            solver->MeasureDeviations(solver->ReferenceEdge.Get(), b[0], b[1], b[2], b[3], -1, false);
            ASSERT_TRUE(solver->Solve(solver->ReferenceEdge.Get())) << k;
            results[k] = solver->GetResult();
            ASSERT_TRUE(results[k]);
            double* a = after[k];
            solver->MeasureResult(solver->ReferenceEdge.Get(), results[k].Get(), a[0], a[1], a[2], a[3]);
        }
        for (int m = 0; m < 4; ++m) {
            EXPECT_GE(before[0][m], 0.0) << m;
            EXPECT_NEAR(before[0][m], before[1][m], 1e-9 * std::max(1.0, before[1][m])) << m;
            EXPECT_NEAR(after[0][m], after[1][m], 1e-9 * std::max(1.0, after[1][m])) << m;
        }
        ASSERT_EQ(results[0]->GetNumberOfControlPointsU(), results[1]->GetNumberOfControlPointsU());
        ASSERT_EQ(results[0]->GetNumberOfControlPointsV(), results[1]->GetNumberOfControlPointsV());
        double moved = 0.0;
        for (int i = 0; i < results[0]->GetNumberOfControlPointsU(); ++i)
            for (int j = 0; j < results[0]->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p, q;
                results[0]->GetControlPoint(i, j, p);
                results[1]->GetControlPoint(i, j, q);
                moved = std::max(moved, p.DistanceTo(q));
            }
        EXPECT_LT(moved, 1e-9);
    }
}
