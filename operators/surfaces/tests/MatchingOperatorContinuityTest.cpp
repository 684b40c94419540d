// The edge matching operator end to end, as its builders call it: a bicubic
// patch whose V-start side lies 0.5 off a reference face's edge and 5
// degrees askew is matched with G0 to G3 through CreateMatchingOperator,
// SetInput, the settings, MeasureDeviations, Run, GetResult and
// GetDeviations. Position, normals and normal curvature across the edge are
// measured independently at 41 samples on the border's OpenCASCADE twins.
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Geom_Curve.hxx>

#include <cmath>
#include <vector>

#include "operators/surfaces/tests/MatchingTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopFactory.h"

namespace {

using KrxTestCurves::UniformKnots;

using Holder = HevKrRefPtr<HevKrTopObject>;

constexpr double kMatchContPi = 3.14159265358979323846;

class MatchingOperatorContinuityTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        reference = MakeReference();
        patch = MakePatch();
        body = Holder(UtilityTest::SurfaceBody(patch));
        referenceBody = Holder(UtilityTest::SurfaceBody(reference));
        edge = Boundary(*patch, 1);
        referenceEdge = Boundary(*reference, 2);
        referenceTwin = MatchingTest::TwinOf(referenceBody.Get());
        // The reference edge on the twin: the twin face's iso-curve at its
        // V end.
        for (TopExp_Explorer it(referenceTwin, TopAbs_FACE); it.More(); it.Next()) {
            const Handle(Geom_Surface) twin = BRep_Tool::Surface(TopoDS::Face(it.Current()));
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            referenceEdgeTwin = BRepBuilderAPI_MakeEdge(twin->VIso(v1), u0, u1).Edge();
        }
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // The reference face: x along U on [-1, 11], y from -8 to 0 along V,
    // bending down away from its V-end edge y = 0, z = 0 and twisting a
    // little along it.
    static HevKrRefPtr<KrxNurbsDiPar> MakeReference() {
        auto s = HevKrMakeRef<KrxNurbsDiPar>(UniformKnots(4, 5), UniformKnots(4, 4), 3, false);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = -1.0 + 12.0 * i / 4.0, y = -8.0 + 8.0 * j / 3.0;
                const double z = -0.012 * (1.0 + 0.05 * i) * y * y - 0.02 * (x - 5.0) * y * 0.1;
                s->SetControlPoint(i, j, Krx3DPoint(x, y, z));
            }
        return s;
    }

    // The patch: bicubic, 6 control points along its V-start side (U), 7
    // across, bending up gently; its V-start side 0.5 above the reference
    // edge, turned 5 degrees about the vertical through the edge's middle.
    static HevKrRefPtr<KrxNurbsDiPar> MakePatch() {
        auto s = HevKrMakeRef<KrxNurbsDiPar>(UniformKnots(4, 6), UniformKnots(4, 7), 3, false);
        const double turn = 5.0 * kMatchContPi / 180.0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 7; ++j) {
                const double x = 10.0 * i / 5.0 - 5.0, y = 8.0 * j / 6.0;
                const double z = 0.5 + 0.02 * y * y + 0.05 * std::sin(0.8 * i) * y;
                s->SetControlPoint(i, j, Krx3DPoint(5.0 + x * std::cos(turn) - y * std::sin(turn),
                                                    x * std::sin(turn) + y * std::cos(turn), z));
            }
        return s;
    }

    static Holder Boundary(const KrxNurbsDiPar& s, int side) {
        return Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(s.GetBoundaryCurve(side))}));
    }

    // The callers' protocol up to the run.
    HevKrRefPtr<HevKrMatchingOperator> MakeOperator(int continuity) const {
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        op->SetInput(edge.Get(), body.Get(), referenceEdge.Get(), referenceBody.Get());
        op->Continuity = continuity;
        op->MatchMaxContinuity = false;
        return op;
    }

    MatchingTest::EdgeMaxima Independent(const HevKrRefPtr<KrxNurbsDiPar>& surface) const {
        const auto samples = MatchingTest::MeasureBoundary(surface, 1, referenceTwin, 41, &referenceEdgeTwin);
        EXPECT_EQ(samples.size(), 41u);
        return MatchingTest::Maxima(samples);
    }

    HevKrRefPtr<KrxNurbsDiPar> reference, patch;
    Holder body, referenceBody, edge, referenceEdge;
    TopoDS_Shape referenceTwin, referenceEdgeTwin;
};

TEST_F(MatchingOperatorContinuityTest, EveryContinuityMeetsTheReferenceAsMeasuredOnTheTwins) {
    const MatchingTest::EdgeMaxima before = Independent(patch);
    ASSERT_GT(before.distance, 0.4);
    ASSERT_GT(before.angle, 0.02);
    for (int continuity = 0; continuity <= 3; ++continuity) {
        HevKrRefPtr<HevKrMatchingOperator> op = MakeOperator(continuity);
        double d = -1, a = -1, c = -1, g = -1;
        op->MeasureDeviations(d, a, c, g, -1, false);
        // Before: the operator's figures against the independent ones.
        EXPECT_NEAR(d, before.distance, 0.1 * before.distance) << continuity;
        EXPECT_NEAR(a, before.angle, 0.1 * before.angle) << continuity;
        EXPECT_NEAR(c, 100.0 * before.magnitudes, 0.1 * 100.0 * before.magnitudes + 0.1) << continuity;

        ASSERT_TRUE(op->Run()) << continuity;
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        const MatchingTest::EdgeMaxima after = Independent(result);
        ASSERT_EQ(after.onFace, 41);
        EXPECT_LT(after.distance, op->DistanceTolerance) << continuity;
        if (continuity >= 1) {
            EXPECT_LT(after.angle, op->AngleTolerance) << continuity;
        }
        if (continuity >= 2) {
            EXPECT_LT(after.curvature, op->CurvatureTolerance) << continuity;
        }
        // After: the operator's measure of its result (curvature relative).
        op->GetDeviations(d, a, c, g);
        EXPECT_NEAR(d, after.distance, 0.1 * after.distance + 1e-6) << continuity;
        if (continuity >= 1) {
            EXPECT_NEAR(a, after.angle, 0.1 * after.angle + 1e-5) << continuity;
        }
        if (continuity >= 2) {
            EXPECT_NEAR(c, after.magnitudes, 0.1 * after.magnitudes + 1e-3) << continuity;
        }
        if (continuity >= 3) {
            EXPECT_GE(g, 0.0);  // the slope deviation is reported
        }
        // Within only when every check asked for passes: position, tangent
        // and curvature are met (above); at G3 the slope figure decides.
        EXPECT_EQ(op->HasDeviationWithinTolerance(op->DistanceTolerance, op->AngleTolerance,
                                                  100.0 * op->CurvatureTolerance, 100.0 * op->G3Tolerance),
                  continuity < 3 || g < op->G3Tolerance)
            << continuity;
        // The input stays as it was.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        dynamic_cast<HevKrTopBody*>(body.Get())->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_TRUE(surfaces[0]->IsEqual(*patch, 1e-12));
    }
}

// Blend option 0: only the first continuity + 1 control rows from the
// matched side move.
TEST_F(MatchingOperatorContinuityTest, RowsBeyondTheReachOfTheContinuityAreUnchanged) {
    for (int continuity = 0; continuity <= 3; ++continuity) {
        HevKrRefPtr<HevKrMatchingOperator> op = MakeOperator(continuity);
        op->BlendOption = 0;
        ASSERT_TRUE(op->Run()) << continuity;
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_EQ(result->GetNumberOfControlPointsU(), patch->GetNumberOfControlPointsU());
        ASSERT_EQ(result->GetNumberOfControlPointsV(), patch->GetNumberOfControlPointsV());
        double moved = 0.0;
        for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i)
            for (int j = 0; j < result->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p, q;
                result->GetControlPoint(i, j, p);
                patch->GetControlPoint(i, j, q);
                if (j > continuity) {
                    EXPECT_LT((p - q).Length(), 1e-12) << continuity << " row " << j;
                } else {
                    moved = std::max(moved, (p - q).Length());
                }
            }
        EXPECT_GT(moved, 0.1) << continuity;
    }
}

// The boundary search of a builder that picked no edge: the patch's side
// facing the reference edge, and the match through it.
TEST_F(MatchingOperatorContinuityTest, ABoundaryFoundByTheSearchIsMatched) {
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    Holder found, reference(referenceEdge);
    int side = -1, referenceSide = -1;
    ASSERT_EQ(op->FindMatchingBoundary(body.Get(), referenceBody.Get(), reference, found, false, nullptr, side,
                                       referenceSide),
              1);
    op->SetInput(found.Get(), body.Get(), reference.Get(), referenceBody.Get());
    op->Continuity = 1;
    ASSERT_TRUE(op->Run());
    const MatchingTest::EdgeMaxima after = Independent(op->GetResult());
    EXPECT_LT(after.distance, op->DistanceTolerance);
    EXPECT_LT(after.angle, op->AngleTolerance);
}

// Without a reference the run is refused and an earlier result stays.
TEST_F(MatchingOperatorContinuityTest, AMissingReferenceKeepsTheEarlierResult) {
    HevKrRefPtr<HevKrMatchingOperator> op = MakeOperator(1);
    ASSERT_TRUE(op->Run());
    HevKrRefPtr<KrxNurbsDiPar> first = op->GetResult();
    op->SetInput(edge.Get(), body.Get(), nullptr, nullptr);
    EXPECT_FALSE(op->Run());
    EXPECT_EQ(op->GetResult().Get(), first.Get());
}

}  // namespace
