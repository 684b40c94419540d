// The surface approximation on faces written by the test: its codes through
// the status registry, the trimmed iso-curve builder it asks for the curves,
// the alignment of parameter directions to a reference surface (checked by
// evaluating the aligned surface against the reference) and the ascending
// order of a list of values.
#include "operators/surfaces/HevKrSrfApproxTopOperator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrTrimmedIsoCurveBuilder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// A face of the surface trimmed to the (u, v) polygon.
HevKrRefPtr<HevKrTopFace> ApproxPolygonFace(const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                            const std::vector<Krx2DPoint>& uv) {
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (std::size_t i = 0; i < uv.size(); ++i) {
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsPCurve(KrxNurbsMonoForm(Krx2DLine(uv[i], uv[(i + 1) % uv.size()])), surface.Get())));
    }
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, surface, wire, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    return faces.size() == 1 ? faces[0] : HevKrRefPtr<HevKrTopFace>();
}

// The untrimmed face of the whole surface.
HevKrRefPtr<HevKrTopFace> ApproxWholeFace(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(surface);
    if (body) body->GetFaces(faces);
    return faces.size() == 1 ? faces[0] : HevKrRefPtr<HevKrTopFace>();
}

// The plane (u, v) -> (4u, 3v, 0) with two spans in U.
HevKrRefPtr<KrxNurbsDiPar> TwoSpanPlane() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {2, 1, 2};
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 3, knots, multiplicities),
                                         KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    for (int i = 0; i < 3; ++i) {
        s->SetControlPoint(i, 0, Krx3DPoint(2.0 * i, 0.0, 0.0));
        s->SetControlPoint(i, 1, Krx3DPoint(2.0 * i, 3.0, 0.0));
    }
    return s;
}

const std::vector<Krx2DPoint> kInnerQuad{Krx2DPoint(0.2, 0.1), Krx2DPoint(0.8, 0.2), Krx2DPoint(0.7, 0.9),
                                         Krx2DPoint(0.1, 0.6)};

struct ApproxRunInputs {
    std::vector<double> uParameters, vParameters;
    KrxKnotVector uKnots, vKnots;
};

// The caller's inputs for a face: the sample parameters and knot vectors of
// the face surface.
ApproxRunInputs ApproxInputsOf(const KrxNurbsDiPar& surface) {
    ApproxRunInputs in;
    in.uKnots = surface.GetKnotVectorU();
    in.vKnots = surface.GetKnotVectorV();
    in.uKnots.GetSampleParameters(in.uParameters, 1, true, 0, 2);
    in.vKnots.GetSampleParameters(in.vParameters, 1, true, 0, 2);
    return in;
}

class SrfApproxTest : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrApproxStatus::Destroy();
        UtilityTest::FreshFactoryTest::TearDown();
    }

    // Runs a new operator on the face; the codes are read before it goes.
    struct Outcome {
        bool success = true;
        bool result = true;
        int error = 0, warning = 0;
        std::vector<int> errors;
    };
    static Outcome RunOn(HevKrTopFace* face, const ApproxRunInputs& in) {
        Outcome out;
        HevKrRefPtr<HevKrSrfApproxTopOperator> op;
        CreateSrfApproxTopOperator(op);
        op->SetInputs(face, nullptr, &in.uParameters, &in.vParameters, &in.uKnots, &in.vKnots, true);
        HevKrRefPtr<HevKrTopBody> result = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
            {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));  // something to be emptied
        op->Run(result);
        out.success = op->GetSuccess();
        out.result = static_cast<bool>(result);
        out.error = op->GetErrorCode();
        out.warning = op->GetWarningCode();
        out.errors = HevKrApproxStatus::Instance().GetErrors();
        return out;
    }
};

}  // namespace

// A face with two spans in U: the knot test stops the run before the worker
// (only code 4 is posted); a trimmed single-span face reaches the worker,
// whose builder finds no image of the boundary on the face: code 3. Neither
// hands out a body; the warning code is the no-error value.
TEST_F(SrfApproxTest, TwoSpanFaceGivesCodeFourAndATrimmedSingleSpanFaceCodeThree) {
    const HevKrRefPtr<KrxNurbsDiPar> twoSpan = TwoSpanPlane();
    const HevKrRefPtr<HevKrTopFace> wide = ApproxPolygonFace(twoSpan, kInnerQuad);
    ASSERT_TRUE(wide);
    ASSERT_EQ(twoSpan->GetKnotVectorU().GetNumberOfSpans(), 2);
    const Outcome four = RunOn(wide.Get(), ApproxInputsOf(*twoSpan));
    EXPECT_FALSE(four.success);
    EXPECT_FALSE(four.result);
    EXPECT_EQ(four.error, 4);
    EXPECT_EQ(four.warning, 1);
    EXPECT_EQ(four.errors, std::vector<int>{4});

    const HevKrRefPtr<KrxNurbsDiPar> plane = UtilityTest::Bilinear({0, 0, 0}, {3, 0, 1}, {0, 2, 1}, {3, 2, 2});
    const HevKrRefPtr<HevKrTopFace> trimmed = ApproxPolygonFace(plane, kInnerQuad);
    ASSERT_TRUE(trimmed);
    ASSERT_FALSE(trimmed->IsUntrimmed(true, 0.001));
    const Outcome three = RunOn(trimmed.Get(), ApproxInputsOf(*plane));
    EXPECT_FALSE(three.success);
    EXPECT_FALSE(three.result);
    EXPECT_EQ(three.error, 3);
    EXPECT_EQ(three.warning, 1);
    EXPECT_EQ(three.errors, std::vector<int>{3});
}

// An untrimmed face is not the approximation's case: false without a code.
// Missing knot vectors are not single-span (code 4); a missing face has no
// iso-curves (code 3).
TEST_F(SrfApproxTest, UntrimmedFaceAndMissingInputs) {
    const HevKrRefPtr<KrxNurbsDiPar> plane = UtilityTest::Bilinear({0, 0, 0}, {3, 0, 1}, {0, 2, 1}, {3, 2, 2});
    const HevKrRefPtr<HevKrTopFace> whole = ApproxWholeFace(plane);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(whole->IsUntrimmed(true, 0.001));
    const ApproxRunInputs in = ApproxInputsOf(*plane);
    const Outcome untrimmed = RunOn(whole.Get(), in);
    EXPECT_FALSE(untrimmed.success);
    EXPECT_FALSE(untrimmed.result);
    EXPECT_EQ(untrimmed.error, 1);
    EXPECT_TRUE(untrimmed.errors.empty());

    const Outcome noFace = RunOn(nullptr, in);
    EXPECT_FALSE(noFace.success);
    EXPECT_EQ(noFace.error, 3);

    HevKrRefPtr<HevKrSrfApproxTopOperator> op;
    CreateSrfApproxTopOperator(op);
    op->SetInputs(whole.Get(), nullptr, &in.uParameters, &in.vParameters, nullptr, &in.vKnots, false);
    HevKrRefPtr<HevKrTopBody> result;
    op->Run(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(op->GetErrorCode(), 4);
}

// Every run clears the registry first: the code 4 of a first run is gone
// once a second run on a trimmed single-span face has posted its 3. A fresh
// operator made in the same holder releases the first one, and with it the
// registry: its codes then read 1.
TEST_F(SrfApproxTest, CodesBelongToTheLastRunAndDieWithTheOperator) {
    const HevKrRefPtr<KrxNurbsDiPar> plane = UtilityTest::Bilinear({0, 0, 0}, {3, 0, 1}, {0, 2, 1}, {3, 2, 2});
    const HevKrRefPtr<HevKrTopFace> trimmed = ApproxPolygonFace(plane, kInnerQuad);
    ASSERT_TRUE(trimmed);
    const ApproxRunInputs good = ApproxInputsOf(*plane);
    ApproxRunInputs twoSpan = good;
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {2, 1, 2};
    twoSpan.vKnots = KrxKnotVector(2, 3, knots, multiplicities);

    HevKrRefPtr<HevKrSrfApproxTopOperator> op;
    CreateSrfApproxTopOperator(op);
    HevKrRefPtr<HevKrTopBody> result;
    op->SetInputs(trimmed.Get(), nullptr, &twoSpan.uParameters, &twoSpan.vParameters, &twoSpan.uKnots,
                  &twoSpan.vKnots, true);
    op->Run(result);
    EXPECT_EQ(op->GetErrorCode(), 4);
    op->SetInputs(trimmed.Get(), nullptr, &good.uParameters, &good.vParameters, &good.uKnots, &good.vKnots, true);
    op->Run(result);
    EXPECT_EQ(op->GetErrorCode(), 3);
    EXPECT_EQ(HevKrApproxStatus::Instance().GetErrors(), std::vector<int>{3});

    CreateSrfApproxTopOperator(op);  // the first operator is released here
    EXPECT_EQ(op->GetErrorCode(), 1);
    EXPECT_EQ(op->GetWarningCode(), 1);
    EXPECT_TRUE(HevKrApproxStatus::Instance().GetErrors().empty());

    HevKrApproxStatus::Instance().Post(4);
    op.Reset();
    EXPECT_EQ(HevKrApproxStatus::Instance().GetError(), 1);
}

// The registry's reading rule: the first entry above 1 read as unsigned (a
// negative code counts), the no-error value never recorded.
TEST_F(SrfApproxTest, StatusRegistryReadingRule) {
    HevKrApproxStatus& status = HevKrApproxStatus::Instance();
    status.Clear();
    EXPECT_EQ(status.GetError(), 1);
    status.Post(1);
    EXPECT_TRUE(status.GetErrors().empty());
    status.Post(3);
    status.Post(-2);
    status.Post(4);
    EXPECT_EQ(status.GetError(), 3);
    EXPECT_EQ(status.GetWarning(), 1);
    EXPECT_EQ(status.GetWarnings(), (std::vector<int>{1, 1, 1}));
    status.Clear();
    status.Post(-2);
    EXPECT_EQ(status.GetError(), -2);
}

// The builder on faces: a rectangular untrimmed face and a trimmed one both
// end at the images of their boundaries (none is given), a face without
// edges before; the output list and the direction flag stay as they were.
TEST_F(SrfApproxTest, IsoCurveBuilderFailsAndLeavesItsOutputs) {
    const HevKrRefPtr<KrxNurbsDiPar> plane = UtilityTest::Bilinear({0, 0, 0}, {3, 0, 1}, {0, 2, 1}, {3, 2, 2});
    const ApproxRunInputs in = ApproxInputsOf(*plane);
    const HevKrRefPtr<HevKrTopFace> whole = ApproxWholeFace(plane);
    const HevKrRefPtr<HevKrTopFace> trimmed = ApproxPolygonFace(plane, kInnerQuad);
    ASSERT_TRUE(whole && trimmed);
    HevKrTopFace bare;
    HevKrTopFace* faces[] = {whole.Get(), trimmed.Get(), &bare, nullptr};
    for (HevKrTopFace* face : faces) {
        HevKrTrimmedIsoCurveBuilder builder(plane.Get(), &in.uParameters, &in.vParameters, &in.uKnots, &in.vKnots,
                                            nullptr);
        EXPECT_EQ(builder.GetLocator().GetSurface(), plane.Get());
        ASSERT_NE(builder.GetLocator().GetProjector(), nullptr);
        EXPECT_EQ(builder.GetImageTolerance(), 1.0);
        EXPECT_EQ(builder.GetParametersB(), &in.vParameters);
        EXPECT_EQ(builder.GetKnotsA(), &in.uKnots);
        HevKrTrimmedIsoCurveBuilder::CurveList curves{UtilityTest::Segment({0, 0, 0}, {1, 0, 0})};
        const KrxCurve* kept = curves[0].Get();
        for (bool direction : {false, true}) {
            bool flag = direction;
            EXPECT_FALSE(builder.Build(curves, flag, face));
            EXPECT_EQ(flag, direction);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_EQ(curves[0].Get(), kept);
        }
        builder.Release();
        EXPECT_EQ(builder.GetLocator().GetSurface(), nullptr);
        EXPECT_EQ(builder.GetLocator().GetProjector(), nullptr);
        builder.Release();
    }
    // Without a surface the locator stays empty.
    HevKrTrimmedIsoCurveBuilder empty(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetLocator().GetProjector(), nullptr);
    empty.Release();
}

TEST(SrfApproxCounts, ControlPointCountOfEitherKnotVector) {
    const KrxKnotVector a(4, 0.0, 1.0, 0.001);  // a cubic Bezier: 4 control points
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {2, 1, 2};
    const KrxKnotVector c(2, 3, knots, multiplicities);  // two linear spans: 3 points
    ASSERT_NE(a.GetNumberOfControlPoints(), c.GetNumberOfControlPoints());
    EXPECT_EQ(GetControlPointCount(&a, &c, false), a.GetNumberOfControlPoints());
    EXPECT_EQ(GetControlPointCount(&a, &c, true), c.GetNumberOfControlPoints());
    EXPECT_EQ(GetOtherControlPointCount(&a, &c, false), c.GetNumberOfControlPoints());
    EXPECT_EQ(GetOtherControlPointCount(&a, &c, true), a.GetNumberOfControlPoints());
    EXPECT_EQ(GetControlPointCount(nullptr, &c, false), 0);
}

// [3, 1, 2, 1]: sorted [1, 1, 2, 3], and each sorted value's first index in
// the list. On random lists with repeats: ascending, a rearrangement of the
// values, and order[i] the first index of sorted[i] (brute force). A value
// that is not a number is never found again: false, outputs untouched.
TEST(SrfApproxSortedOrder, AscendingValuesAndTheirFirstIndices) {
    std::vector<int> order;
    std::vector<double> sorted;
    ASSERT_TRUE(SortedOrder({3, 1, 2, 1}, order, sorted));
    EXPECT_EQ(sorted, (std::vector<double>{1, 1, 2, 3}));
    EXPECT_EQ(order, (std::vector<int>{1, 1, 2, 0}));

    std::mt19937 random(17);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<double> values(static_cast<std::size_t>(1 + trial % 9));
        for (double& v : values) v = 0.5 * pick(random) - 1.0;
        ASSERT_TRUE(SortedOrder(values, order, sorted));
        ASSERT_EQ(sorted.size(), values.size());
        ASSERT_EQ(order.size(), values.size());
        std::vector<double> a = values, b = sorted;
        std::sort(a.begin(), a.end());
        EXPECT_EQ(a, b);
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0) {
                EXPECT_LE(sorted[i - 1], sorted[i]);
            }
            std::size_t first = 0;
            while (values[first] != sorted[i]) ++first;
            EXPECT_EQ(order[i], static_cast<int>(first));
        }
    }

    ASSERT_TRUE(SortedOrder({}, order, sorted));
    EXPECT_TRUE(order.empty() && sorted.empty());

    order = {7};
    sorted = {7.0};
    EXPECT_FALSE(SortedOrder({2.0, std::numeric_limits<double>::quiet_NaN(), 1.0}, order, sorted));
    EXPECT_EQ(order, std::vector<int>{7});
    EXPECT_EQ(sorted, std::vector<double>{7.0});
}

namespace {

// A curved bicubic-like patch whose U and V run at different lengths, so a
// swap or a reversal shows in its points.
HevKrRefPtr<KrxNurbsDiPar> AlignReference() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s->SetControlPoint(i, j, Krx3DPoint(3.0 * i, 2.0 * j + 0.3 * i, 0.4 * i * j));
    return s;
}

// The largest distance between the two surfaces at the same (u, v) on a grid.
double AlignGridDistance(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    double largest = 0.0;
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const double uv[2] = {i / 6.0, j / 6.0};
            Krx3DPoint p, q;
            a.EvaluatePointTo(uv, p);
            b.EvaluatePointTo(uv, q);
            largest = std::max(largest, p.DistanceTo(q));
        }
    }
    return largest;
}

}  // namespace

// The reference transposed comes back as the reference (a swap alone: a
// reversal would move its points); with U reversed, a reversal of U alone
// brings it back; the reference itself is left as it is.
TEST(SrfApproxAlign, TransposedAndReversedSurfacesComeBackAsTheReference) {
    const HevKrRefPtr<KrxNurbsDiPar> reference = AlignReference();
    struct Case {
        const char* name;
        bool swap, reverseU, reverseV;
    };
    const Case cases[] = {{"transposed", true, false, false},
                          {"U reversed", false, true, false},
                          {"V reversed", false, false, true},
                          {"both reversed", false, true, true},
                          {"unchanged", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(*reference);
        if (c.swap) surface->SwapUV();
        if (c.reverseU) surface->ReverseU();
        if (c.reverseV) surface->ReverseV();
        if (c.swap || c.reverseU || c.reverseV) {
            EXPECT_GT(AlignGridDistance(*surface, *reference), 0.1);
        }
        ASSERT_TRUE(AlignParameterDirections(surface.Get(), reference.Get()));
        EXPECT_LT(AlignGridDistance(*surface, *reference), 1e-12);
    }
}

// Corner directions at exactly 45 degrees to the reference's (u along
// (1, 1, 0), v along (-1, 1, 0) against x and y): the strict tests do not
// swap, and no angle is above 90 degrees, so nothing changes. A missing or
// collapsed surface answers false and changes nothing.
TEST(SrfApproxAlign, ExactlyFortyFiveDegreesAndRefusals) {
    const HevKrRefPtr<KrxNurbsDiPar> reference = UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    const HevKrRefPtr<KrxNurbsDiPar> diagonal = UtilityTest::Bilinear({0, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 2, 0});
    const KrxNurbsDiPar before(*diagonal);
    Krx3DVector u, v;
    GetCornerDirections(*diagonal, u, v);
    EXPECT_LT((u - Krx3DVector(1, 1, 0)).Length(), 1e-15);
    EXPECT_LT((v - Krx3DVector(-1, 1, 0)).Length(), 1e-15);
    ASSERT_TRUE(AlignParameterDirections(diagonal.Get(), reference.Get()));
    EXPECT_EQ(AlignGridDistance(*diagonal, before), 0.0);

    const HevKrRefPtr<KrxNurbsDiPar> point = UtilityTest::Bilinear({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(*AlignReference());
    surface->ReverseU();
    const KrxNurbsDiPar kept(*surface);
    EXPECT_FALSE(AlignParameterDirections(surface.Get(), nullptr));
    EXPECT_FALSE(AlignParameterDirections(nullptr, reference.Get()));
    EXPECT_FALSE(AlignParameterDirections(surface.Get(), point.Get()));
    EXPECT_EQ(AlignGridDistance(*surface, kept), 0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const HevKrRefPtr<KrxNurbsDiPar> broken = UtilityTest::Bilinear({0, 0, 0}, {nan, 0, 0}, {0, 1, 0}, {1, 1, 0});
    EXPECT_FALSE(AlignParameterDirections(surface.Get(), broken.Get()));
    EXPECT_EQ(AlignGridDistance(*surface, kept), 0.0);
}
