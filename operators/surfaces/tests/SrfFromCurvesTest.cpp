// Surface from curves: the loft checked against the curves it must contain,
// against OpenCASCADE's ruled loft through the same curves, and its settings,
// faces and journal ids; bad input leaves the caller's holder as it was.
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"
#include "operators/surfaces/tests/SrfFromCurvesTestSupport.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <limits>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

// Lofts small Bezier and polyline wires with the operator and measures the patches from outside
// it. A test makes a fresh Loft, hands over wire bodies with SetInputs, sets tolerances where they
// matter, calls Run on the result holder and then reads patches, faces, deviation and ids back
// from the operator. Point checks evaluate the source curve separately and search the patches for
// the nearest point, so they don't rely on the deviation the operator reports. The factory
// instance is released around each test, so none starts with one left by another.
class SrfFromCurves : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// Four points make one cubic Bezier, and the opposite z values of the inner two take it out of the
// plane. Tests that need a related section shift a copy of these points.
const std::vector<Krx3DPoint> kSrfFromCurvesCurve = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, -0.5}, {4, 0, 0}};

// Shifting the control points shifts the whole Bezier by the same vector, so the returned points
// describe an exact translated copy.
std::vector<Krx3DPoint> SrfFromCurvesMoved(const std::vector<Krx3DPoint>& pts, const Krx3DVector& by) {
    std::vector<Krx3DPoint> out;
    for (const Krx3DPoint& p : pts) out.push_back(p + by);
    return out;
}

// De Casteljau evaluation: each round blends neighbours and leaves one point fewer. Overwriting in
// place works because q[i + 1] still holds the previous round's value when q[i] is computed. For
// the shared curve at t = 0.5 the rounds give (0.5, 1, 0.25), (2, 2, 0), (3.5, 1, -0.25), then
// (1.25, 1.5, 0.125), (2.75, 1.5, -0.125), then (2, 1.5, 0). The list must not be empty, since
// q[0] is returned.
Krx3DPoint BezierPoint(const std::vector<Krx3DPoint>& pts, double t) {
    std::vector<Krx3DPoint> q = pts;
    for (std::size_t r = 1; r < q.size(); ++r)
        for (std::size_t i = 0; i + r < q.size(); ++i) q[i] = q[i] + (q[i + 1] - q[i]) * t;
    return q[0];
}

// Closest distance from the point to the patches by a dense search refined
// locally (independent of the operator's own measure).
double SrfFromCurvesDistanceToPatches(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& patches, const Krx3DPoint& p) {
    // With no patches the result stays infinite, so a "less than" check fails instead of passing
    // on nothing.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& s : patches) {
        const double P[3] = {p[0], p[1], p[2]};
        // The search rectangle is ordered first u, last u, first v, last v and spans the patch's
        // whole knot range.
        const double rect[4] = {s->GetKnotVectorU().GetFirstKnot(), s->GetKnotVectorU().GetLastKnot(),
                                s->GetKnotVectorV().GetFirstKnot(), s->GetKnotVectorV().GetLastKnot()};
        // The point needs to lie on one of the patches, not on all of them, hence the minimum.
        best = std::min(best, KrxSurfaceBruteForce::NearestDistance(*s, P, rect));
    }
    return best;
}

struct Loft {
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator220> op = HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(nullptr);
    // Starts empty, so a non-null result after Run was put there by the operator.
    HevKrRefPtr<HevKrTopObject> result;
};

TEST_F(SrfFromCurves, LoftBetweenTwoCurvesContainsBoth) {
    // Not a shifted copy of the first curve, so the loft can't pass as a plain translation.
    const std::vector<Krx3DPoint> second = {{0, 1, 3}, {1.5, 3, 3.5}, {2.5, 3, 2.5}, {4, 1.5, 3}};
    Loft loft;
    // The temporary bodies give up their references at the end of this statement, so the later Run
    // relies on SetInputs having kept what it needs.
    loft.op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kSrfFromCurvesCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(second)}).Get(), nullptr, nullptr, {}, {},
                       nullptr, nullptr);
    loft.op->Run(loft.result);
    ASSERT_TRUE(loft.result);
    ASSERT_EQ(loft.op->GetPatches().size(), 1u);
    const KrxNurbsDiPar& s = *loft.op->GetPatches()[0];
    // Order 4 with two distinct knots is a single cubic span, the same form as the input curves.
    EXPECT_EQ(s.GetKnotVectorU().GetOrder(), 4);
    EXPECT_EQ(s.GetKnotVectorU().GetNumberOfKnots(), 2);
    // Adding 0.05 twenty times can end just above 1, so the slightly larger bound keeps the end
    // point among the samples.
    for (double t = 0.0; t <= 1.0001; t += 0.05) {
        EXPECT_LT(SrfFromCurvesDistanceToPatches(loft.op->GetPatches(), BezierPoint(kSrfFromCurvesCurve, t)), 1e-6) << t;
        EXPECT_LT(SrfFromCurvesDistanceToPatches(loft.op->GetPatches(), BezierPoint(second, t)), 1e-6) << t;
    }
    EXPECT_FALSE(loft.op->ToleranceMissed());
    EXPECT_LT(loft.op->GetMaxDeviation(), 1e-9);
}

TopoDS_Wire OcctWire(const std::vector<Krx3DPoint>& pts) {
    TColgp_Array1OfPnt poles(1, static_cast<int>(pts.size()));
    // OpenCASCADE arrays are created here with bounds from 1, so point i goes to pole i + 1.
    for (std::size_t i = 0; i < pts.size(); ++i) poles.SetValue(static_cast<int>(i) + 1, gp_Pnt(pts[i][0], pts[i][1], pts[i][2]));
    Handle(Geom_BezierCurve) c = new Geom_BezierCurve(poles);
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire();
}

// A curve and a moved copy: our loft and OpenCASCADE's ruled loft are the
// same point set.
TEST_F(SrfFromCurves, LoftOfACurveAndAMovedCopyAgreesWithTheRuledThruSections) {
    // Between a curve and its translated copy every ruling is parallel to the shift, here (0.3,
    // -0.2, 2.5).
    const std::vector<Krx3DPoint> copy = SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0.3, -0.2, 2.5));
    Loft loft;
    loft.op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kSrfFromCurvesCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(copy)}).Get(), nullptr, nullptr, {}, {},
                       nullptr, nullptr);
    loft.op->Run(loft.result);
    ASSERT_TRUE(loft.result);
    ASSERT_EQ(loft.op->GetPatches().size(), 1u);

    // The first flag asks for a shell rather than a solid, so no end caps can turn up among the
    // faces; the second asks for ruled surfaces.
    BRepOffsetAPI_ThruSections thru(Standard_False, Standard_True);
    thru.AddWire(OcctWire(kSrfFromCurvesCurve));
    thru.AddWire(OcctWire(copy));
    thru.Build();
    ASSERT_TRUE(thru.IsDone());
    // Each wire has a single edge, so the first face is the whole ruled loft.
    TopExp_Explorer ex(thru.Shape(), TopAbs_FACE);
    ASSERT_TRUE(ex.More());
    Handle(Geom_Surface) theirs = BRep_Tool::Surface(TopoDS::Face(ex.Current()));
    Handle(Geom_Surface) ours = OrvaneOcctTwins::SurfaceTwin(*loft.op->GetPatches()[0]);
    double u0, u1, v0, v1, a0, a1, b0, b1;
    // The two surfaces may be parametrized differently, so each grid uses its own bounds and
    // points are compared by projection, not at equal parameters.
    theirs->Bounds(u0, u1, v0, v1);
    ours->Bounds(a0, a1, b0, b1);
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            // Projecting both ways matters: one direction alone would accept a surface that covers
            // only part of the other.
            GeomAPI_ProjectPointOnSurf toOurs(theirs->Value(u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10), ours);
            GeomAPI_ProjectPointOnSurf toTheirs(ours->Value(a0 + (a1 - a0) * i / 10, b0 + (b1 - b0) * j / 10), theirs);
            // LowerDistance raises an exception when no projection was found, so the counts are
            // checked first.
            ASSERT_GT(toOurs.NbPoints(), 0);
            ASSERT_GT(toTheirs.NbPoints(), 0);
            worst = std::max({worst, toOurs.LowerDistance(), toTheirs.LowerDistance()});
        }
    EXPECT_LT(worst, 1e-6);
}

TEST_F(SrfFromCurves, CurveToleranceChoosesTheExtractionSampleCount) {
    struct Case {
        double curveTolerance;
        int samples;
    } cases[] = {{0.0012, 200}, {0.002, 100}, {0.01, 100}, {0.001, 200}};
    // The cases place the switch from 200 to 100 samples above 0.0012 and no higher than 0.002.
    for (const Case& c : cases) {
        Loft loft;
        loft.op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kSrfFromCurvesCurve)}).Get(),
                           UtilityTest::WireBody({UtilityTest::Bezier(SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0, 0, 2)))}).Get(), nullptr, nullptr, {}, {},
                           nullptr, nullptr);
        SrfFromCurvesTolerances(*loft.op, 0.5, 0.01, c.curveTolerance);
        loft.op->Run(loft.result);
        EXPECT_TRUE(loft.result) << c.curveTolerance;
        EXPECT_EQ(loft.op->GetLastSampleCount(), c.samples) << c.curveTolerance;
        // The run's scaled values never leak out.
        EXPECT_EQ(loft.op->GetTolerance(), 0.5);
        EXPECT_EQ(loft.op->GetFittingTolerance(), c.curveTolerance);
    }
}

TEST_F(SrfFromCurves, TwoBreakSectionsGiveThreePatchesAndFaces) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    Loft loft;
    // The break sections are passed with z = 2 before z = 1. Together with the boundaries at z = 0
    // and z = 3 they leave three gaps, one patch each.
    loft.op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kSrfFromCurvesCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0, 0, 3)))}).Get(),
                       nullptr, nullptr, {},
                       {UtilityTest::WireBody({UtilityTest::Bezier(SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0, 0.4, 2)))}),
                        UtilityTest::WireBody({UtilityTest::Bezier(SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0, 0.2, 1)))})},
                       nullptr, journal.Get());
    loft.op->Run(loft.result);
    ASSERT_TRUE(loft.result);
    EXPECT_EQ(loft.op->GetPatches().size(), 3u);
    ASSERT_EQ(loft.op->GetFaces().size(), 3u);
    ASSERT_EQ(loft.op->GetRecordedIds().size(), 3u);
    const std::vector<int>& third = loft.op->GetRecordedIds()[2];
    // Guards the indexing below; a longer id list is accepted and only its first three values are
    // compared.
    ASSERT_GE(third.size(), 3u);
    EXPECT_EQ(third[0], 30);
    EXPECT_EQ(third[1], 31);
    EXPECT_EQ(third[2], 32);
    // Every section lies on the loft, sorted into place whatever its order.
    for (double z : {1.0, 2.0}) {
        // Rebuilds the shift each break section was made with: y 0.2 at z = 1 and y 0.4 at z = 2.
        const Krx3DVector by(0, z == 1.0 ? 0.2 : 0.4, z);
        for (double t : {0.0, 0.3, 0.7, 1.0}) {
            EXPECT_LT(SrfFromCurvesDistanceToPatches(loft.op->GetPatches(), BezierPoint(SrfFromCurvesMoved(kSrfFromCurvesCurve, by), t)), 1e-6);
        }
    }
}

// Boundaries with a corner: the patch is cut there into two faces, and the
// corner lines of both boundaries lie on the loft.
TEST_F(SrfFromCurves, ACornerOfTheBoundariesSplitsThePatchIntoFaces) {
    Loft loft;
    loft.op->SetInputs(UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}).Get(),
                       UtilityTest::PolylineBody({{0, 0, 2}, {3, 0, 2}, {3, 4, 2}}).Get(), nullptr, nullptr, {}, {}, nullptr,
                       nullptr);
    loft.op->Run(loft.result);
    ASSERT_TRUE(loft.result);
    // The corner divides the faces only; the underlying surface stays one patch.
    EXPECT_EQ(loft.op->GetPatches().size(), 1u);
    EXPECT_EQ(loft.op->GetFaces().size(), 2u);
    // The boundaries differ only by 2 in z, so the rulings are vertical. The three points sit at
    // the corner and in the middle of each leg, and z = 0.7 tests the inside of the loft as well
    // as its edges.
    for (double z : {0.0, 0.7, 2.0}) {
        EXPECT_LT(SrfFromCurvesDistanceToPatches(loft.op->GetPatches(), Krx3DPoint(3, 0, z)), 1e-6) << z;
        EXPECT_LT(SrfFromCurvesDistanceToPatches(loft.op->GetPatches(), Krx3DPoint(1.5, 0, z)), 1e-6) << z;
        EXPECT_LT(SrfFromCurvesDistanceToPatches(loft.op->GetPatches(), Krx3DPoint(3, 2, z)), 1e-6) << z;
    }
}

// A boundary that needs a fit cannot meet an impossible tolerance: the
// surface is kept and the miss is reported.
TEST_F(SrfFromCurves, ASurfaceAboveItsToleranceIsKeptAndMarked) {
    // Two spans: extraction fits it.
    const int mults[] = {4, 1, 4};
    const double knots[] = {0.0, 0.5, 1.0};
    std::vector<double> values;
    const Krx3DPoint pts[] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 1}};
    // The curve takes its control points as one flat list, x, y, z in turn, 15 values here.
    for (const Krx3DPoint& p : pts)
        for (int d = 0; d < 3; ++d) values.push_back(p[d]);
    HevKrRefPtr<KrxCurve> twoSpans(HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(4, 3, knots, mults), 3, 1, false));
    Loft loft;
    loft.op->SetInputs(UtilityTest::WireBody({twoSpans}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0, 0, 3)))}).Get(),
                       nullptr, nullptr, {}, {}, nullptr, nullptr);
    SrfFromCurvesTolerances(*loft.op, 1e-12, 0.01, 0.01);
    loft.op->Run(loft.result);
    ASSERT_TRUE(loft.result);
    EXPECT_TRUE(loft.op->ToleranceMissed());
    EXPECT_GT(loft.op->GetMaxDeviation(), 1e-12);
    // The same operator runs again with only the tolerance raised, so the miss flag must follow
    // the latest run and not stick from the first.
    SrfFromCurvesTolerances(*loft.op, 1.0, 0.01, 0.01);
    loft.op->Run(loft.result);
    EXPECT_FALSE(loft.op->ToleranceMissed());
}

TEST_F(SrfFromCurves, BadInputLeavesTheHolderAsItWas) {
    const double nan = std::nan("");
    HevKrRefPtr<HevKrTopBody> a = UtilityTest::WireBody({UtilityTest::Bezier(kSrfFromCurvesCurve)});
    HevKrRefPtr<HevKrTopBody> b = UtilityTest::WireBody({UtilityTest::Bezier(SrfFromCurvesMoved(kSrfFromCurvesCurve, Krx3DVector(0, 0, 2)))});
    // Each case spoils one thing and keeps the rest usable, except the last, which has no curves
    // at all. The coincident case uses a separate body with the same geometry, and the closed one
    // repeats its first point at the end.
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopBody> first, second;
        double tolerance, curveTolerance;
    } cases[] = {
        {"missing first", nullptr, b, 1.0, 0.01},
        {"missing second", a, nullptr, 1.0, 0.01},
        {"coincident", a, UtilityTest::WireBody({UtilityTest::Bezier(kSrfFromCurvesCurve)}), 1.0, 0.01},
        {"closed", UtilityTest::PolylineBody({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}),
         UtilityTest::PolylineBody({{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 0, 2}}), 1.0, 0.01},
        {"zero length", UtilityTest::PolylineBody({{1, 1, 1}, {1, 1, 1}}), b, 1.0, 0.01},
        {"nan tolerance", a, b, nan, 0.01},
        {"nan curve tolerance", a, b, 1.0, nan},
        {"null everything", nullptr, nullptr, 1.0, 0.01},
    };
    for (const Case& c : cases) {
        Loft loft;
        // A real object rather than null, so both clearing and replacing the holder would show.
        // The later check compares pointers, so an equal but new object fails too.
        HevKrRefPtr<HevKrTopObject> before = UtilityTest::WireBody({UtilityTest::Segment({0, 0, 0}, {1, 0, 0})});
        loft.result = before;
        loft.op->SetInputs(c.first.Get(), c.second.Get(), nullptr, nullptr, {}, {}, nullptr, nullptr);
        SrfFromCurvesTolerances(*loft.op, c.tolerance, 0.01, c.curveTolerance);
        loft.op->Run(loft.result);
        EXPECT_EQ(loft.result.Get(), before.Get()) << c.name;
        // NaN never equals itself, so a NaN tolerance is matched with isnan and other values by
        // exact equality. The caller's setting must therefore survive a rejected run.
        EXPECT_TRUE(std::isnan(loft.op->GetTolerance()) ? std::isnan(c.tolerance)
                                                        : loft.op->GetTolerance() == c.tolerance)
            << c.name;
    }
}

TEST_F(SrfFromCurves, CreationBuildsRevision220WithTheDefaults) {
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
    CreateSrfFromCurvesTopOperator(op, nullptr, false);
    ASSERT_TRUE(op);
    EXPECT_FALSE(HevKrIsA<HevKrSrfFromCurvesTopOperator220>(op.Get()));
    // Reuses the holder filled by the first call, so the type check below also shows that the
    // earlier operator was replaced.
    CreateSrfFromCurvesTopOperator(op, nullptr, true);
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrSrfFromCurvesTopOperator220>(op.Get()));
    EXPECT_EQ(op->GetTolerance(), 1.0);
    EXPECT_EQ(op->GetFittingTolerance(), 0.01);
    EXPECT_DOUBLE_EQ(op->GetAngleTolerance(), 0.00872664626);
}

}  // namespace
