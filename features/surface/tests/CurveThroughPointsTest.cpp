// Curve through points: chord-length parameters, order raising, the shown
// deviation against a brute-force closest point, curves on a face (with and
// without parameter iteration) and the handling of points that miss the face.
#include "features/surface/RynCurveThroughPoints.h"

#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "testing/KrxCurveBruteForce.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Wraps the kernel's evaluation into a plain array so that the tests can measure distances on
// points.
Krx3DPoint At(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Largest distance of the points from the curve, by brute force over its
// whole domain.
double BruteLargestDistance(const KrxCurve& curve, const std::vector<Krx3DPoint>& points) {
    // Measures from the points to the curve, not the other way round: a curve that swings out
    // between the points still gives 0, and so does an empty list.
    double largest = 0.0;
    for (const Krx3DPoint& p : points) {
        largest = std::max(largest, KrxCurveBruteForce::BruteDistance(curve, p, curve.GetStartParameter(), curve.GetEndParameter(), 3000));
    }
    return largest;
}

// Asks for messages of the error kind and gives an empty string when there is none, so comparing
// with "" states that no error was posted since the messages were last cleared.
const char* LastMessageId() {
    HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
    return last ? last->GetId() : "";
}

// A bicubic patch over [0, 10] x [0, 10] with a bump in z, and its face.
struct Patch {
    // Kept beside the face so that tests can compute points from known parameters without asking
    // the face.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<HevKrTopFace> face;
};

// Control points evenly spaced by 10/3 make x and y grow linearly with the parameters. The 3.0 is
// added to the four inner points only, so the border keeps just the slight tilt of 0.2 per row.
// The surface does not reach the height of its control points: in the middle the bump adds 3 *
// 0.75 * 0.75, about 1.69.
Patch MakePatch() {
    const KrxKnotVector knots(4, 0.0, 1.0, 0.001);
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double bump = (i == 1 || i == 2) && (j == 1 || j == 2) ? 3.0 : 0.0;
            net.insert(net.end(), {10.0 * i / 3.0, 10.0 * j / 3.0, bump + 0.2 * i});
        }
    }
    Patch patch;
    patch.surface = HevKrRefPtr<KrxNurbsDiPar>(new KrxNurbsDiPar(net, knots, knots, 3, false));
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, patch.surface, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    // The face stays null unless the body has exactly one, which is why the tests assert
    // patch.face before using it.
    if (faces.size() == 1) patch.face = faces.front();
    return patch;
}

// Takes surface parameters in [0, 1], not coordinates. The tests use it both to make input points
// that lie on the face and to check the resulting curves.
Krx3DPoint OnSurface(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

// The message handler is one shared instance. Without clearing it on both sides, an error from one
// test would show up in another's LastMessageId.
class CurveThroughPointsTest : public ::testing::Test {
protected:
    void SetUp() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
};

// The first case walks from (0, 0, 0) to (3, 4, 0), length 5, and on to (3, 4, 12), another 12. A
// repeated point repeats its parameter, and fewer than two points give no parameters at all, not a
// single 0.
TEST_F(CurveThroughPointsTest, ChordLengthParametersAreRunningPolygonLengths) {
    struct Case {
        std::vector<double> coordinates;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 3, 4, 0, 3, 4, 12}, {0.0, 5.0, 5.0 + 12.0}},
        {{1, 1, 1, 1, 1, 1, 2, 1, 1}, {0.0, 0.0, 1.0}},
        {{1, 2, 3}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> out;
        ComputePointParameters(c.coordinates, out);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_DOUBLE_EQ(out[i], c.expected[i]);
    }
    // The out list is appended to, not replaced.
    std::vector<double> out = {-1.0};
    // The new lengths start at 0 again behind the existing entry; they do not continue from the -1
    // in front of them.
    ComputePointParameters({0, 0, 0, 0, 0, 2}, out);
    EXPECT_EQ(out, (std::vector<double>{-1.0, 0.0, 2.0}));
}

// Raising the order does not change the shape: a cubic span has order 4 and four control points,
// and at order 6 the same span needs six.
TEST_F(CurveThroughPointsTest, FourPointsAtOrderSixGiveACubicRaisedToSix) {
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {2, 3, 1}, {5, 3, -1}, {8, 0, 2}};
    HevKrRefPtr<HevKrTopObject> result;
    HevKrRefPtr<KrxCurve> curve;
    // The 0.0 after the order leaves the parameters as they are; the iteration tests below pass
    // 0.0001 in that place.
    FitCurveThroughPoints(result, points, nullptr, curve, 6, 0.0, 0.0, false, true);
    ASSERT_TRUE(result);
    ASSERT_TRUE(curve);
    auto* form = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetOrder(), 6);
    EXPECT_EQ(form->GetNumberOfControlPoints(), 6);  // still a single span
    // Four points fix a cubic: the curve passes through every one of them.
    EXPECT_LT(BruteLargestDistance(*curve, points), 1e-7);
    // The domain is the chord-length parameter range.
    std::vector<double> coordinates, parameters;
    // The parameter function takes flat x, y, z triples, so the points are unpacked first. The
    // domain is not scaled to [0, 1]: here the chords are about 3.74, 3.61 and 5.20, so it ends
    // near 12.54.
    for (const Krx3DPoint& p : points) coordinates.insert(coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
    ComputePointParameters(coordinates, parameters);
    EXPECT_NEAR(curve->GetStartParameter(), 0.0, 1e-12);
    EXPECT_NEAR(curve->GetEndParameter(), parameters.back(), 1e-9);
    EXPECT_STREQ(LastMessageId(), "");
}

TEST_F(CurveThroughPointsTest, ShownDeviationIsTheLargestClosestPointDistance) {
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 10; ++i) {
        const double x = i * 1.3;
        points.emplace_back(x, 2.0 * std::sin(0.5 * x), 0.3 * std::cos(0.9 * x));
    }
    HevKrRefPtr<HevKrTopObject> result;
    HevKrRefPtr<KrxCurve> curve;
    FitCurveThroughPoints(result, points, nullptr, curve, 4, 0.0, 0.0, true, true);
    ASSERT_TRUE(curve);
    auto* form = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetOrder(), 4);
    EXPECT_EQ(form->GetNumberOfControlPoints(), 4);
    const double brute = BruteLargestDistance(*curve, points);
    // Without this lower bound a reported deviation of 0 could agree with an exact fit, and the
    // comparison below would prove nothing.
    EXPECT_GT(brute, 1e-3);  // ten points on a wave do not lie on one cubic
    EXPECT_NEAR(ShowFitDeviation(points, curve.Get()), brute, 1e-6);
    // The number is shown in the temporary display.
    EXPECT_GT(HevKrTmpDataContainer::GetInstance()->GetElementCount(), 0);
}

TEST_F(CurveThroughPointsTest, OnAFaceTheCurveLiesOnTheFaceAndIterationImprovesTheFit) {
    const Patch patch = MakePatch();
    ASSERT_TRUE(patch.face);
    // Points of a curve of the parameter plane, unevenly spaced along it.
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 12; ++i) {
        // The exponent crowds the points towards the start: the first step in s is about 0.017,
        // the last about 0.15. The parameters built from s run from 0.1 to 0.9 and from 0.2 to
        // 0.7, so every point stays inside the patch.
        const double s = std::pow(i / 11.0, 1.7);
        points.push_back(OnSurface(*patch.surface, 0.1 + 0.8 * s, 0.2 + 0.5 * s * s));
    }
    HevKrRefPtr<HevKrTopObject> plainResult, iteratedResult;
    HevKrRefPtr<KrxCurve> plain, iterated;
    FitCurveThroughPoints(plainResult, points, patch.face, plain, 4, 0.0, 0.0, false, true);
    // Differs from the call above in the iteration value alone, so any difference in deviation
    // comes from the iteration.
    FitCurveThroughPoints(iteratedResult, points, patch.face, iterated, 4, 0.0001, 0.0, false, true);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(iterated);
    for (KrxCurve* c : {plain.Get(), iterated.Get()}) {
        // With a face the result is a curve in the surface's parameter plane, a different class
        // from the space curves of the other tests. The cast gives access to that parameter curve.
        auto* onFace = dynamic_cast<KrxNurbsPCurve*>(c);
        ASSERT_NE(onFace, nullptr);
        // Every curve point is the surface point of its parameter-plane point.
        for (int k = 0; k <= 20; ++k) {
            const double t = c->GetStartParameter() + (c->GetEndParameter() - c->GetStartParameter()) * k / 20.0;
            double uv[2] = {0.0, 0.0};
            onFace->EvaluateParameterCurve(t, true, uv);
            EXPECT_LT(At(*c, t).DistanceTo(OnSurface(*patch.surface, uv[0], uv[1])), 1e-9);
        }
    }
    const double plainDeviation = BruteLargestDistance(*plain, points);
    const double iteratedDeviation = BruteLargestDistance(*iterated, points);
    // Iteration may leave the fit as good as it was but not make it worse; the small slack covers
    // rounding.
    EXPECT_LE(iteratedDeviation, plainDeviation + 1e-9);
    EXPECT_LT(iteratedDeviation, 0.05);
}

TEST_F(CurveThroughPointsTest, IterationInSpaceKeepsTheFitCloseToThePoints) {
    // Points of one cubic, unevenly spaced: chord lengths are not the cubic's
    // own parameters. Moving the parameters to the feet converges slowly
    // (linearly); the iterated fit stays a one-span cubic close to the points.
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 12; ++i) {
        const double s = std::pow(i / 11.0, 1.8);
        // All three coordinates are polynomials in s of degree three at most, so an exact cubic
        // exists and what the plain fit misses is due to its parameters.
        points.emplace_back(10.0 * s, 6.0 * s * s - 4.0 * s * s * s, 2.0 * s * (1.0 - s));
    }
    HevKrRefPtr<HevKrTopObject> plainResult, iteratedResult;
    HevKrRefPtr<KrxCurve> plain, iterated;
    FitCurveThroughPoints(plainResult, points, nullptr, plain, 4, 0.0, 0.0, false, true);
    FitCurveThroughPoints(iteratedResult, points, nullptr, iterated, 4, 0.0001, 0.0, false, true);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(iterated);
    const double plainDeviation = BruteLargestDistance(*plain, points);
    const double iteratedDeviation = BruteLargestDistance(*iterated, points);
    // The plain fit has to miss visibly, otherwise the iteration would have nothing to improve.
    EXPECT_GT(plainDeviation, 1e-4);
    EXPECT_LT(iteratedDeviation, 0.01);
    auto* form = dynamic_cast<KrxNurbsMonoForm*>(iterated.Get());
    ASSERT_NE(form, nullptr);
    // The closer fit must come from better parameters, not from added spans: a single cubic span
    // has exactly four control points.
    EXPECT_EQ(form->GetNumberOfControlPoints(), 4);
}

TEST_F(CurveThroughPointsTest, APointThatMissesTheFaceIsLeftOut) {
    const Patch patch = MakePatch();
    ASSERT_TRUE(patch.face);
    std::vector<Krx3DPoint> onFace;
    // Six points for order 6, so one span can pass through all of them. Their parameters run from
    // (0.6, 0.5) to (0.9, 0.85), well away from the origin that is checked at the end.
    for (int i = 0; i < 6; ++i) onFace.push_back(OnSurface(*patch.surface, 0.6 + 0.06 * i, 0.5 + 0.07 * i));
    HevKrRefPtr<HevKrTopObject> cleanResult;
    HevKrRefPtr<KrxCurve> clean;
    // Shows that the six points give a curve by themselves, so a failure further down is due to
    // the extra point.
    FitCurveThroughPoints(cleanResult, onFace, patch.face, clean, 6, 0.0, 0.0, false, true);
    ASSERT_TRUE(clean);

    // The same points with one far above the face in the middle.
    std::vector<Krx3DPoint> withOutlier = onFace;
    Krx3DPoint above = OnSurface(*patch.surface, 0.75, 0.6);
    // Placed between the third and fourth point, so leaving it out must also close the gap in the
    // sequence. Six points remain, again enough for order 6.
    withOutlier.insert(withOutlier.begin() + 3, Krx3DPoint(above.GetX(), above.GetY(), above.GetZ() + 25.0));
    HevKrRefPtr<HevKrTopObject> result;
    HevKrRefPtr<KrxCurve> curve;
    FitCurveThroughPoints(result, withOutlier, patch.face, curve, 6, 0.0, 0.0, false, true);
    ASSERT_TRUE(curve);
    EXPECT_LT(BruteLargestDistance(*curve, onFace), 1e-6);
    // Nowhere near the parameter origin of the face.
    const Krx3DPoint origin = OnSurface(*patch.surface, 0.0, 0.0);
    // Catches a missed point being taken as parameter (0, 0). The nearest input point lies about
    // 7.8 from that corner in x and y, while a curve pulled towards it would come closer than 5.
    EXPECT_GT(KrxCurveBruteForce::BruteDistance(*curve, origin, curve->GetStartParameter(), curve->GetEndParameter()), 5.0);
    EXPECT_STREQ(LastMessageId(), "");
}

// What counts is the points left after dropping, not the number passed in: the last case gives
// two, but the one 40 above the face falls away and a single point is left.
TEST_F(CurveThroughPointsTest, TooFewUsablePointsGiveNoCurveAndAMessage) {
    const Patch patch = MakePatch();
    ASSERT_TRUE(patch.face);
    const Krx3DPoint onFace = OnSurface(*patch.surface, 0.4, 0.4);
    struct Case {
        const char* name;
        std::vector<Krx3DPoint> points;
        bool withFace;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"one", {{1, 2, 3}}, false},
        {"coincident", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, false},
        {"one on the face", {onFace, {onFace.GetX(), onFace.GetY(), onFace.GetZ() + 40.0}}, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since otherwise the message of the case before would satisfy the
        // check.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // Result and curve start out filled, so finding both null afterwards proves that the call
        // resets them on failure and does not merely leave them alone.
        HevKrRefPtr<HevKrTopObject> result = GetBoundTopFactory(nullptr)->CreateBodyFromPoint(nullptr, onFace);
        HevKrRefPtr<KrxCurve> curve(new KrxNurbsMonoForm());
        FitCurveThroughPoints(result, c.points, c.withFace ? patch.face : nullptr, curve, 4, 0.0, 0.0, false, true);
        EXPECT_FALSE(result) << c.name;
        EXPECT_FALSE(curve) << c.name;
        EXPECT_STREQ(LastMessageId(), "NoResultInconsistentInput") << c.name;
        HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
        ASSERT_TRUE(last);
        EXPECT_STREQ(last->GetGroup(), "RynCrvCreationDialogWnd");
    }
}

}  // namespace
