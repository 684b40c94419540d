// The face offset: the exact offset of every face fitted within the
// tolerance, checked point by point against the source by the kernel's
// global closest point and against OpenCASCADE's offset of the same face;
// the measured deviations and their bookkeeping over runs.
#include "operators/base/HevKrOffsetTopOperator.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopFace.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A bicubic single-span patch over [0, 10]^2, gently curved.
HevKrRefPtr<KrxNurbsDiPar> Bicubic() {
    // The first knot argument is the order: 4 gives cubics, and a single span then takes exactly
    // four control points each way, which is what the 4 by 4 loop fills. Points carry three
    // coordinates and no weight.
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = i / 3.0, y = j / 3.0;
            // The x and y of the control points are evenly spaced, so the surface has x = 10u and
            // y = 10v exactly and cannot fold over itself. The z formula gives control heights,
            // which the surface itself takes only at the corners: 0 at i = j = 0, and 1.5 sin 2,
            // about 1.364, at i = j = 3.
            s->SetControlPoint(i, j, Krx3DPoint(10.0 * x, 10.0 * y, 1.5 * std::sin(2.0 * x) + 1.0 * x * y - y * y));
        }
    }
    return s;
}

// The OpenCASCADE twin of a single-span surface.
TopoDS_Face TwinFace(const KrxNurbsDiPar& s) {
    // Only pole positions are carried over, so the source has to be non-rational with a single
    // span over 0 to 1 in both directions.
    const int nu = s.GetNumberOfControlPointsU(), nv = s.GetNumberOfControlPointsV();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            // OpenCASCADE arrays count from 1 here, the kernel's control points from 0.
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mu(1, 2), mv(1, 2);
    // With two distinct knots, a multiplicity equal to the pole count clamps both ends and leaves
    // one span: 4 poles give knots 0 and 1 four times each and degree 3. Both directions share the
    // knot array and differ only in multiplicity.
    mu.Init(nu);
    mv.Init(nv);
    Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, knots, knots, mu, mv, nu - 1, nv - 1);
    return BRepBuilderAPI_MakeFace(surface, 1e-7);
}

// Each call makes a fresh operator. That matters because the deviations accumulate in the
// operator, so a test that needs the figures of one run alone has to start from a new one.
HevKrRefPtr<HevKrOffsetTopOperator> Offset() {
    HevKrRefPtr<HevKrOffsetTopOperator> op;
    CreateOffsetTopOperator(op, nullptr);
    return op;
}

void Deviations(const HevKrOffsetTopOperator& op, double& minimum, double& maximum) {
    // Starting from 1 makes the zero checks prove that the call wrote the first three values. They
    // are expected to be 0 at every read, before and after runs, so the tests work with the last
    // two only.
    double a = 1, b = 1, c = 1;
    op.GetDeviations(a, b, c, minimum, maximum);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
}

// N unit squares side by side in one body, not joined.
HevKrRefPtr<HevKrTopBody> Squares(int n) {
    HevKrRefPtr<HevKrTopBody> body;
    for (int k = 0; k < n; ++k) {
        // Squares stand at a pitch of 2, ten to a row, leaving a gap of 1 between neighbours. The
        // division k / 10 is an integer one: k = 32 gives column 2, row 3 and the corner (4, 6,
        // 0).
        auto one = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(2.0 * (k % 10), 2.0 * (k / 10), 0.0),
                                                                   ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1.0,
                                                                   1.0));
        if (!body) {
            // The first square's body becomes the collecting body; with n = 0 the holder would
            // stay null.
            body = one;
        } else {
            body->Append(one.Get());
        }
    }
    return body;
}

}  // namespace

// One operator goes through all the rows, so each row also shows that the refusals before it left
// nothing behind in the deviations.
TEST(OffsetTopOperator, DefaultsAndBadInputGiveNoResult) {
    auto op = Offset();
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrOffsetTopOperator");
    double minimum = 0, maximum = 0;
    // The value -1 for both extremes means that nothing has been measured yet.
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -1.0);
    EXPECT_EQ(maximum, -1.0);

    auto journal = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrTopObject> input = UtilityTest::SurfaceBody(Bicubic());
    struct Row {
        const char* what;
        HevKrRefPtr<HevKrTopObject> input;
        double distance;
        double tolerance;
        bool withJournal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Row> rows{
        {"no input", nullptr, 5.0, 0.01, true},
        {"empty input", HevKrMakeRef<HevKrTopBody>(), 5.0, 0.01, true},
        {"no journal", input, 5.0, 0.01, false},
        {"NaN distance", input, nan, 0.01, true},
        {"infinite distance", input, -inf, 0.01, true},
        {"absurd distance", input, 1e12, 0.01, true},
        {"zero tolerance", input, 5.0, 0.0, true},
        {"negative tolerance", input, 5.0, -0.01, true},
        {"NaN tolerance", input, 5.0, nan, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        op->SetParameters(row.input, row.distance, false, false, false, row.tolerance, 8,
                          row.withJournal ? journal.Get() : nullptr);
        // The holder starts out filled, so finding it empty afterwards shows that a refused run
        // clears the caller's result instead of leaving it alone.
        HevKrRefPtr<HevKrTopObject> result = input;
        op->Run(result, 0);
        EXPECT_FALSE(result);
        Deviations(*op, minimum, maximum);
        EXPECT_EQ(minimum, -1.0);
        EXPECT_EQ(maximum, -1.0);
    }
    // The rows hold references to the input as well and must go before the count. The result
    // holder was emptied by the last run, and the last row passed this same input, so the operator
    // still keeps it.
    rows.clear();
    EXPECT_EQ(input->GetRefCount(), 2);  // `input` and the operator's copy
}

// At distance 0 the first flag after the distance decides: when false, the result is another
// handle on the input's implementation; when true, a new implementation is built within the
// tolerance.
TEST(OffsetTopOperator, DistanceZeroGivesTheSameImplementationUnderANewHandle) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    auto source = Bicubic();
    HevKrRefPtr<HevKrTopObject> input = UtilityTest::SurfaceBody(source);
    auto op = Offset();
    op->SetParameters(input, 0.0, false, false, true, 0.01, 8, journal.Get());
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result, 0);
    ASSERT_TRUE(result);
    EXPECT_NE(result.Get(), input.Get());
    EXPECT_EQ(OperatorTest::ImplOf(result.Get()), OperatorTest::ImplOf(input.Get()));

    // Converted like an offset: a new body lying on the input.
    op->SetParameters(input, 0.0, true, false, false, 0.01, 8, journal.Get());
    op->Run(result, 1);
    ASSERT_TRUE(result);
    EXPECT_NE(OperatorTest::ImplOf(result.Get()), OperatorTest::ImplOf(input.Get()));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrRefPtr<HevKrTopBody>(result)->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrRefPtr<KrxNurbsDiPar> converted;
    ASSERT_TRUE(faces.front()->GetSurface(converted, true) || converted);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            std::vector<double> p;
            const double uv[2] = {i / 10.0, j / 10.0};
            converted->EvaluatePoint(uv, p);
            // The closest-point call returns the distance and writes the foot as a parameter pair.
            // Here only the distance counts: each of the 121 sampled points must lie within the
            // tolerance of the source.
            double foot[2];
            EXPECT_LT(source->ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), foot, false), 0.01);
        }
    }
}

TEST(OffsetTopOperator, BicubicFaceOffsetBothWaysLiesAtTheDistance) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    auto source = Bicubic();
    // One twin serves both directions, since the sign of the distance goes to OpenCASCADE in the
    // same way as to the operator.
    const TopoDS_Face twin = TwinFace(*source);
    for (double distance : {5.0, -5.0}) {
        SCOPED_TRACE(distance);
        auto op = Offset();
        op->SetParameters(UtilityTest::SurfaceBody(source), distance, true, false, false, 0.01, 8, journal.Get());
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result, 0);
        ASSERT_TRUE(result);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        HevKrRefPtr<HevKrTopBody>(result)->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        HevKrRefPtr<KrxNurbsDiPar> offset;
        ASSERT_TRUE(faces.front()->GetSurface(offset, true) || offset);

        BRepOffsetAPI_MakeOffsetShape peer;
        peer.PerformBySimple(twin, distance);
        // If OpenCASCADE cannot make its offset, the comparison with it is skipped and the
        // closest-point check decides alone.
        const bool peerDone = peer.IsDone();
        double ua, ub, va, vb;
        // The offset's own domain is read here, so the grid of 21 by 21 points spans the whole
        // result whatever its parameter range.
        offset->GetDomain(ua, ub, va, vb);
        double worst = 0.0, worstToPeer = 0.0;
        const int n = 20;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                std::vector<double> p;
                const double uv[2] = {ua + (ub - ua) * i / n, va + (vb - va) * j / n};
                offset->EvaluatePoint(uv, p);
                const Krx3DPoint point(p[0], p[1], p[2]);
                double foot[2];
                const double d = source->ClosestPoint(point, foot, false);
                // Points whose foot lies on the source's border need not be at
                // the distance (the offset's border follows the normals).
                const bool inner = foot[0] > 1e-6 && foot[0] < 1.0 - 1e-6 && foot[1] > 1e-6 && foot[1] < 1.0 - 1e-6;
                if (inner) {
                    // The closest-point distance has no sign, hence the absolute value: a point
                    // 5.003 away counts as 0.003 for both +5 and -5.
                    worst = std::max(worst, std::fabs(d - std::fabs(distance)));
                }
                if (peerDone) {
                    BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])),
                                                       peer.Shape());
                    if (extrema.IsDone()) {
                        // This comparison also settles the side. An offset on the wrong side would
                        // still be 5 from the source, but about 10 from the twin's offset.
                        worstToPeer = std::max(worstToPeer, extrema.Value());
                    }
                }
            }
        }
        std::printf("offset %+.0f: deviation from the distance %.3g; from OpenCASCADE's offset %.3g%s\n", distance,
                    worst, worstToPeer, peerDone ? "" : " (peer failed)");
        EXPECT_LE(worst, 0.01);
        if (peerDone) {
            EXPECT_LE(worstToPeer, 0.01);
        }
        // The measured deviations bound the distances found here.
        double minimum = 0, maximum = 0;
        Deviations(*op, minimum, maximum);
        // The bound also catches a run that measured nothing, because the initial -1 is far
        // outside 0.01.
        EXPECT_LE(std::fabs(minimum), 0.01);
        EXPECT_LE(std::fabs(maximum), 0.01);
        // The operator's larger extreme may not be smaller than the error found on this grid, less
        // 1e-6: with a worst error of 0.004 it has to report at least 0.003999.
        EXPECT_GE(std::max(std::fabs(minimum), std::fabs(maximum)), worst - 1e-6);
    }
}

// Every face of the input is offset and measured: N unit squares offset by 2
// give N faces at 2 (plane offsets are exact), deviations 0.
TEST(OffsetTopOperator, EveryFaceIsOffsetAndMeasured) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    // The 33 squares fill three rows of ten and start a fourth.
    for (const int faces : {1, 9, 33}) {
        SCOPED_TRACE(faces);
        auto op = Offset();
        op->SetParameters(Squares(faces), 2.0, false, false, false, 0.01, 8, journal.Get());
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result, 0);
        ASSERT_TRUE(result);
        std::vector<HevKrRefPtr<HevKrTopFace>> made;
        HevKrRefPtr<HevKrTopBody>(result)->GetFaces(made);
        EXPECT_EQ(made.size(), static_cast<std::size_t>(faces));
        double minimum = 0, maximum = 0;
        Deviations(*op, minimum, maximum);
        // An unmeasured operator would answer -1 here, so the zeros show that the measurement ran.
        EXPECT_NEAR(minimum, 0.0, 1e-9);
        EXPECT_NEAR(maximum, 0.0, 1e-9);
    }
}

// The deviations read after a run cover every run of the operator so far:
// the smallest minimum and the largest maximum; skipping the measurement
// leaves them as they were.
TEST(OffsetTopOperator, DeviationsAccumulateKeepTheTrueExtremesAndSkipMeasureLeavesThem) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrTopObject> result;
    auto run = [&](HevKrOffsetTopOperator& op, const HevKrRefPtr<HevKrTopBody>& input, double distance, int skip) {
        op.SetParameters(input, distance, true, false, false, 0.01, 8, journal.Get());
        op.Run(result, skip);
        EXPECT_TRUE(result);
    };
    // Each input alone.
    double minimumA = 0, maximumA = 0, minimumB = 0, maximumB = 0;
    // Separate operators give the extremes of each input by itself, as the reference for the
    // operator that runs both.
    auto a = Offset();
    run(*a, UtilityTest::SurfaceBody(Bicubic()), 5.0, 0);
    Deviations(*a, minimumA, maximumA);
    auto b = Offset();
    run(*b, UtilityTest::SurfaceBody(Bicubic()), -3.0, 0);
    Deviations(*b, minimumB, maximumB);
    // A curved face leaves a real spread between the extremes, so the combined values below are
    // not trivially equal.
    EXPECT_LT(minimumA, maximumA);
    EXPECT_LT(minimumB, maximumB);

    auto op = Offset();
    double minimum = 0, maximum = 0;
    // A nonzero second argument skips the measurement: the result is made, but the extremes stay
    // at -1.
    run(*op, Squares(2), 1.0, 1);
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -1.0);
    EXPECT_EQ(maximum, -1.0);
    run(*op, UtilityTest::SurfaceBody(Bicubic()), 5.0, 0);
    run(*op, UtilityTest::SurfaceBody(Bicubic()), -3.0, 0);
    Deviations(*op, minimum, maximum);
    // The initial -1 must not count as a measured value, or it would remain the minimum. Exact
    // equality holds only if the same input and distance give identical figures on every run.
    EXPECT_EQ(minimum, std::min(minimumA, minimumB));
    EXPECT_EQ(maximum, std::max(maximumA, maximumB));
    // A skipped run after measured ones must neither reset the extremes to -1 nor widen them.
    run(*op, Squares(2), 1.0, 1);
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, std::min(minimumA, minimumB));
    EXPECT_EQ(maximum, std::max(maximumA, maximumB));
}
