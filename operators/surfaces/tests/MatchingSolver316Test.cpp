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
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kSolverTestPi = 3.14159265358979323846;

// A clamped uniform knot vector of the order with the given control count on
// [0, 1].
KrxKnotVector SolverTestKnots(int order, int controlPoints) {
    const int spans = controlPoints - order + 1;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, spans + 1, knots.data(), multiplicities.data());
}

Handle(Geom_BSplineSurface) SolverTestTwin(const KrxNurbsDiPar& s) {
    const KrxKnotVector& U = s.GetKnotVectorU();
    const KrxKnotVector& V = s.GetKnotVectorV();
    const int nu = U.GetNumberOfControlPoints(), nv = V.GetNumberOfControlPoints();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    auto knots = [](const KrxKnotVector& k, TColStd_Array1OfReal& values, TColStd_Array1OfInteger& mults) {
        for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
            values.SetValue(i + 1, k.GetKnot(i));
            mults.SetValue(i + 1, k.GetMultiplicity(i));
        }
    };
    TColStd_Array1OfReal ku(1, U.GetNumberOfKnots()), kv(1, V.GetNumberOfKnots());
    TColStd_Array1OfInteger mu(1, U.GetNumberOfKnots()), mv(1, V.GetNumberOfKnots());
    knots(U, ku, mu);
    knots(V, kv, mv);
    return new Geom_BSplineSurface(poles, ku, kv, mu, mv, U.GetOrder() - 1, V.GetOrder() - 1);
}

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
            new KrxNurbsDiPar(SolverTestKnots(4, 4), SolverTestKnots(4, 4), 3, false));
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
            new KrxNurbsDiPar(SolverTestKnots(4, 6), SolverTestKnots(4, rows), 3, false));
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
        Handle(Geom_BSplineSurface) mine = SolverTestTwin(result);
        Handle(Geom_BSplineSurface) theirs = SolverTestTwin(*reference);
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

}  // namespace
