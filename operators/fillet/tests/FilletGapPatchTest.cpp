// The fillet operator's four-sided gap patch (its frame, its guide points and
// the caller's curves left alone; the blend itself is a double that records
// what it was given) and the matching of two fitted segment surfaces at a
// junction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "topology/HevKrTopBody.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/fillet/HevKrFilletBoundaryCurves.h"
#include "operators/fillet/HevKrTopFilletOperator.h"

namespace {

using Surface = HevKrRefPtr<KrxNurbsDiPar>;

void FilletGapPatchAt(const KrxNurbsDiPar& s, double u, double v, double* p) {
    std::vector<double> S;
    const double uv[2] = {u, v};
    s.EvaluatePoint(uv, S);
    std::copy(S.begin(), S.begin() + 3, p);
}

// Records the blend's boundaries and interior points, and answers a ruled
// patch between sides 2 and 3 in the blend's frame.
class RecordingOperator : public HevKrTopFilletOperator310 {
public:
    using HevKrTopFilletOperator310::HevKrTopFilletOperator310;
    std::vector<std::vector<double>> sides[4];
    std::vector<double> interior;
    int continuities[4] = {0, 0, 0, 0};
    double tolerances[2] = {0, 0};

    int RunGapPatchBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch) override {
        for (int k = 0; k < 4; ++k) {
            continuities[k] = blend.GetContinuity(k);
            KrxCurve* c = blend.GetCurve(k);
            double t0, t1;
            c->GetDomain(t0, t1);
            for (int i = 0; i <= 4; ++i) {
                std::vector<double> p(3);
                c->Evaluate(t0 + (t1 - t0) * i / 4.0, p.data());
                sides[k].push_back(p);
            }
        }
        tolerances[0] = blend.GetPositionTolerance();
        tolerances[1] = blend.GetAngleTolerance();
        if (blend.HasInteriorPoints()) {
            const Krx2AxesArray& a = blend.GetInteriorPoints();
            for (int r = 0; r < a.GetRowCount(); ++r)
                for (int c = 0; c < 3; ++c) interior.push_back(a.Get(r, c));
        }
        std::vector<double> net;
        for (int i : {0, 4})
            for (int k : {2, 3}) net.insert(net.end(), sides[k][i].begin(), sides[k][i].end());
        patch = KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0.0, 1.0), fillet_test::BezierKnots(2, 0.0, 1.0), 3,
                              false);
        return 1;
    }
};

HevKrRefPtr<KrxNurbsPCurve> Line(KrxNurbsDiPar* s, double u0, double v0, double u1, double v1) {
    const double p[4] = {u0, v0, u1, v1};
    KrxNurbsMonoForm form(p, fillet_test::BezierKnots(2, 0.0, 1.0), 2, 1, false);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(form, s));
}

Surface Plane(const double* o, const double* du, const double* dv, double s0, double s1) {
    return fillet_test::MakePlane(o, du, dv, s0, s1, 0.0, 1.0);
}

}  // namespace

TEST(FilletGapPatch, TheBlendWorksInAFrameAboutTheFirstSurfaceAndTheCallersCurvesStay) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto op = HevKrRefPtr<RecordingOperator>::Adopt(new RecordingOperator(config));
    // A and B: the ends of two fillet strips, C and D: curves on the supports.
    const double o[3] = {100, 50, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    const double o2[3] = {100, 50, 2};
    Surface sa = Plane(o, z, y, 0, 2), sb = Plane(o, z, y, 0, 2), floor = Plane(o, x, y, -5, 5),
            top = Plane(o2, x, y, -5, 5);
    auto a = Line(sa.Get(), 0, 0, 2, 0), b = Line(sb.Get(), 0, 1, 2, 1), c = Line(floor.Get(), 0, 0, 0, 1),
         d = Line(top.Get(), 0, 0, 0, 1);
    double keep[3], saPoint[3];
    FilletGapPatchAt(*sa, 2, 1, saPoint);
    // A guide surface: its points at the fifths of its domain are handed in.
    const double go[3] = {100, 50, 1};
    Surface guide = Plane(go, x, y, 0, 1);
    KrxNurbsDiPar result;
    op->Create4SidedPatch(a, b, c, d, guide.Get(), result);
    // The frame: centre of A's control points (100, 50.5, 1), scale 10.
    const double centre[3] = {100, 50.5, 1};
    double p[3];
    a->Evaluate(0.0, p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(op->sides[0][0][k], (p[k] - centre[k]) * 10.0, 1e-9);
    c->Evaluate(1.0, p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(op->sides[2][4][k], (p[k] - centre[k]) * 10.0, 1e-9);
    // Tangent on all four sides, the operator's tolerances.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(op->continuities[k], 1);
    EXPECT_EQ(op->tolerances[0], op->approxTolerance);
    EXPECT_EQ(op->tolerances[1], op->normalTolerance);
    // Sixteen interior points, i outer, j inner, in the frame.
    ASSERT_EQ(op->interior.size(), 48u);
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            FilletGapPatchAt(*guide, i / 5.0, j / 5.0, p);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(op->interior[3 * (4 * (i - 1) + (j - 1)) + k], (p[k] - centre[k]) * 10.0, 1e-9);
        }
    }
    // The result comes back to the caller's frame: its corners are the
    // support curves' ends.
    FilletGapPatchAt(result, 0, 0, p);
    c->Evaluate(0.0, keep);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], keep[k], 1e-9);
    FilletGapPatchAt(result, 1, 1, p);
    d->Evaluate(1.0, keep);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], keep[k], 1e-9);
    // The caller's curves and surfaces are as they were.
    FilletGapPatchAt(*sa, 2, 1, p);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], saPoint[k]);
    EXPECT_EQ(a->GetSurfacePtr(), sa.Get());
    a->Evaluate(1.0, p);
    EXPECT_NEAR(p[2], 2.0, 1e-12);
    EXPECT_NEAR(p[1], 50.0, 1e-12);
}

TEST(FilletGapPatch, SurfacesMeetingExactlyAreOnlyMeasured) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto op = HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new HevKrTopFilletOperator310(config));
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    Surface s1 = Plane(o, x, y, 0, 10), s2 = Plane(o, x, y, 10, 20);
    double gap = -1, angle = -1;
    op->MatchAdjacentSegmentSurfaces(s1, s2, nullptr, nullptr, &gap, &angle);
    EXPECT_NEAR(gap, 0.0, 1e-12);
    EXPECT_NEAR(angle, 0.0, 1e-12);
    EXPECT_EQ(s1->GetEndU(), 10.0);
    EXPECT_EQ(s2->GetStartU(), 10.0);
}

TEST(FilletGapPatch, ASecondSurfaceStartingOnTheFirstIsCutWhereTheFirstEnds) {
    // S2 starts inside S1 at x = 8 and rises out of its plane at 30 degrees:
    // its start corners lie on S1's long boundaries, S1's end corners 1 away
    // from S2's.
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto op = HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new HevKrTopFilletOperator310(config));
    const double theta = M_PI / 6;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const double o2[3] = {8, 0, 0}, up[3] = {std::cos(theta), 0, std::sin(theta)};
    Surface s1 = Plane(o, x, y, 0, 10), s2 = Plane(o2, up, y, 0, 10);
    double gap = -1, angle = -1;
    op->MatchAdjacentSegmentSurfaces(s1, s2, nullptr, nullptr, &gap, &angle);
    // S1 unchanged; S2 now starts at the foot of S1's end corners.
    EXPECT_EQ(s1->GetEndU(), 10.0);
    EXPECT_NEAR(s2->GetStartU(), 2.0 * std::cos(theta), 1e-6);
    // Measured again after the cut: the corner (10, 0, 0) against S2's new
    // start, and the angle between the planes.
    double p[3];
    FilletGapPatchAt(*s2, s2->GetStartU(), 0.0, p);
    EXPECT_NEAR(gap, std::hypot(p[0] - 10.0, p[2]), 1e-9);
    EXPECT_NEAR(gap, 2.0 * std::sin(theta), 1e-6);
    EXPECT_NEAR(angle, theta, 1e-9);
}

TEST(FilletGapPatch, GapingSurfacesWithoutCloserBoundariesAreNotCut) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto op = HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new HevKrTopFilletOperator310(config));
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    Surface s1 = Plane(o, x, y, 0, 10), s2 = Plane(o, x, y, 11, 20);
    double gap = -1, angle = -1;
    op->MatchAdjacentSegmentSurfaces(s1, s2, nullptr, nullptr, &gap, &angle);
    EXPECT_NEAR(gap, 1.0, 1e-12);
    EXPECT_EQ(s1->GetEndU(), 10.0);
    EXPECT_EQ(s2->GetStartU(), 11.0);
}

TEST(FilletBoundaryCurves, ClearingTransitionsKeepsOrGivesBackTheStorage) {
    for (bool keep : {true, false}) {
        std::vector<HevKrTopFilletTransition> list(7);
        const size_t capacity = list.capacity();
        ClearTransitionList(list, keep);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.capacity(), keep ? capacity : 0u);
    }
}

TEST(FilletBoundaryCurves, WithoutCurveOrSupportTheResultIsUntouched) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto op = HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new HevKrTopFilletOperator310(config));
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    Surface s = Plane(o, x, y, 0, 10);
    auto curve = Line(s.Get(), 0, 0, 10, 0);
    auto kept = Line(s.Get(), 0, 1, 10, 1);
    HevKrRefPtr<KrxNurbsPCurve> result = kept;
    op->ProjectPCurveOntoSupport(curve, nullptr, result);
    EXPECT_EQ(result.Get(), kept.Get());
    auto support = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(config.Get(), s, 1);
    ASSERT_TRUE(support);
    op->ProjectPCurveOntoSupport(HevKrRefPtr<KrxNurbsPCurve>(), support.Get(), result);
    EXPECT_EQ(result.Get(), kept.Get());
}

TEST(FilletBoundaryCurves, ABoundaryCurveAboveTheSupportIsLaidOntoIt) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto op = HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new HevKrTopFilletOperator310(config));
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, lifted[3] = {0, 0, 0.5};
    Surface floor = fillet_test::MakePlane(o, x, y, -5, 15, -5, 5);
    Surface fillet = Plane(lifted, x, y, 0, 10);
    auto support = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(config.Get(), floor, 1);
    ASSERT_TRUE(support);
    // A wavy boundary of the fitted surface, half a unit above the floor.
    const double p[8] = {0, 0, 3, 0.4, 7, -0.4, 10, 0};
    KrxNurbsMonoForm form(p, fillet_test::BezierKnots(4, 0.0, 1.0), 2, 1, false);
    auto curve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(form, fillet.Get()));
    HevKrRefPtr<KrxNurbsPCurve> result;
    op->ProjectPCurveOntoSupport(curve, support.Get(), result);
    ASSERT_TRUE(result);
    if (result.Get() == curve.Get()) {
        ADD_FAILURE() << "the projection gave no curve on the support";
        return;
    }
    // On the floor, right under the boundary curve.
    double t0, t1;
    result->GetDomain(t0, t1);
    for (int i = 0; i <= 20; ++i) {
        double q[3], up[3];
        result->Evaluate(t0 + (t1 - t0) * i / 20.0, q);
        EXPECT_NEAR(q[2], 0.0, 1e-6);
        double t = 0.0;
        ASSERT_TRUE(curve->ClosestParameter(Krx3DPoint(q[0], q[1], 0.5), t));
        curve->Evaluate(t, up);
        EXPECT_NEAR(std::hypot(up[0] - q[0], up[1] - q[1]), 0.0, op->approxTolerance);
    }
}
