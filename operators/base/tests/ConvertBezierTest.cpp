// The single-span converter: splitting (through stand-ins of the face and
// edge splits) and fitting, each result measured against its source by an
// independent closest-point search.
#include "operators/base/HevKrConvertBezierTopOperator.h"

#include "kernel/curves/KrxNurbsPCurve.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Clamped knots of the order with `spans` equal spans on [a, b].
KrxKnotVector UniformKnots(int order, int spans, double a, double b) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(a + (b - a) * k / spans);
        // Repeating the end knots as often as the order clamps the ends, while inner knots stay
        // simple. Order 4 with 3 spans gives multiplicities 4, 1, 1, 4, which sum to 10 and leave
        // 10 - 4 = 6 control points.
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

// A surface whose control points lie over the Greville abscissae (x, y)
// at height f(x, y): a smooth, non-planar patch.
HevKrRefPtr<KrxNurbsDiPar> Patch(int orderU, int spansU, int orderV, int spansV,
                                 const std::function<double(double, double)>& f, double size = 10.0) {
    const KrxKnotVector ku = UniformKnots(orderU, spansU, 0.0, 1.0);
    const KrxKnotVector kv = UniformKnots(orderV, spansV, 0.0, 1.0);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            // With control points over the Greville abscissae a spline reproduces linear
            // functions, so the surface's x is exactly size * u and its y is size * v. The height
            // only follows f roughly, since f sets control points and not surface points.
            const double x = ku.GetGrevilleAbscissa(i);
            const double y = kv.GetGrevilleAbscissa(j);
            s->SetControlPoint(i, j, Krx3DPoint(size * x, size * y, f(x, y)));
        }
    }
    return s;
}

// Not symmetric in x and y, so a result with its two directions exchanged does not match the
// source.
double Wavy(double x, double y) { return 3.0 * std::sin(2.5 * x) * std::cos(1.7 * y) + 2.0 * x * y * y; }

Krx3DPoint ConvertBezierAt(const KrxNurbsDiPar& s, double u, double v) {
    std::vector<double> p;
    const double uv[2] = {u, v};
    s.EvaluatePoint(uv, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Largest distance of a dense grid of the fitted surface from the source,
// each by the source's global closest point.
double IndependentDeviation(const KrxNurbsDiPar& fitted, KrxNurbsDiPar& source, int n = 25) {
    // With n = 25 this takes 26 x 26 = 676 points. The measure is one-sided, from the fitted
    // surface to the source, so it does not show a part of the source that the fit leaves
    // uncovered.
    double ua, ub, va, vb;
    fitted.GetDomain(ua, ub, va, vb);
    double worst = 0.0;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const Krx3DPoint p = ConvertBezierAt(fitted, ua + (ub - ua) * i / n, va + (vb - va) * j / n);
            double uv[2] = {0.0, 0.0};
            const double d = source.ClosestPoint(p, uv, false);
            // A negative distance would vanish in the maximum below, which starts at 0, so it is
            // reported here.
            EXPECT_GE(d, 0.0);
            worst = std::max(worst, d);
        }
    }
    return worst;
}

// Gives null for a null face, so callers test the returned handle before using it.
HevKrRefPtr<KrxNurbsDiPar> SurfaceOf(const HevKrRefPtr<HevKrTopFace>& face) {
    HevKrRefPtr<KrxNurbsDiPar> s;
    if (face) {
        face->GetSurface(s, true);
    }
    return s;
}

HevKrRefPtr<HevKrConvertBezierTopOperator> Converter() {
    HevKrRefPtr<HevKrConvertBezierTopOperator> op;
    CreateConvertBezierTopOperator(op, nullptr);
    return op;
}

// Stand-ins of the splits: the face's untrimmed surface cut at every inner
// knot by the kernel, each patch a face of its own; the edge's curve cut at
// the parameter, each part an edge.
void KernelFaceSplit(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& pieces) {
    HevKrRefPtr<KrxNurbsDiPar> surface = SurfaceOf(face);
    if (!surface) {
        return;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips;
    // Split shortens the surface it is called on, so the cuts are made on a copy and the face
    // keeps its own surface whole.
    auto rest = HevKrMakeRef<KrxNurbsDiPar>(*surface);
    const KrxKnotVector ku(surface->GetKnotVectorU());
    // The loop skips the first and last knots, which are the ends of the domain. Knots 0, 1/3,
    // 2/3, 1 give cuts at 1/3 and 2/3 and so three strips.
    for (int k = 1; k + 1 < ku.GetNumberOfKnots(); ++k) {
        KrxNurbsDiPar* after = nullptr;
        if (!rest->Split(ku.GetKnot(k), false, 0, &after)) {
            // Nothing has been added to pieces yet, so a failed cut in U looks like a split
            // without pieces, for which the converter keeps the face.
            return;
        }
        strips.push_back(rest);
        // The part before the knot stays in the old object and the part after it becomes the new
        // rest. Knots are taken in ascending order, so the next one lies inside that rest.
        rest = HevKrRefPtr<KrxNurbsDiPar>::Adopt(after);
    }
    strips.push_back(rest);
    const KrxKnotVector kv(surface->GetKnotVectorV());
    for (auto& strip : strips) {
        auto left = strip;
        // Each U strip is now cut in V, direction 1 of Split. Two V spans turn three strips into
        // six patches.
        for (int k = 1; k + 1 < kv.GetNumberOfKnots(); ++k) {
            KrxNurbsDiPar* after = nullptr;
            if (!left->Split(kv.GetKnot(k), false, 1, &after)) {
                return;
            }
            // GetFaces adds to the list, so the patches of all strips gather in pieces. The
            // handles keep the faces after the temporary body is gone.
            UtilityTest::SurfaceBody(left)->GetFaces(pieces);
            left = HevKrRefPtr<KrxNurbsDiPar>::Adopt(after);
        }
        UtilityTest::SurfaceBody(left)->GetFaces(pieces);
    }
}

void KernelEdgeSplit(HevKrConfig*, HevKrJournal*, const HevKrRefPtr<HevKrTopEdge>& edge, double t,
                     std::vector<HevKrRefPtr<HevKrTopEdge>>& pieces) {
    HevKrRefPtr<KrxCurve> curve;
    if (!edge->GetPCurve(curve, true, false) || !curve) {
        return;
    }
    KrxCurve* copy = nullptr;
    // The curve belongs to the edge and Split changes it in place, so a clone is cut. Afterwards
    // first holds the part before t and second the part after it.
    curve->Clone(copy);
    HevKrRefPtr<KrxCurve> first = HevKrRefPtr<KrxCurve>::Adopt(copy);
    KrxCurve* second = nullptr;
    if (!first->Split(t, false, second) || second == nullptr) {
        return;
    }
    HevKrRefPtr<KrxCurve> rest = HevKrRefPtr<KrxCurve>::Adopt(second);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    // The parts are added in curve order, each through a wire body of its own from which the edge
    // is taken.
    for (const auto& part : {first, rest}) {
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(nullptr, part, false);
        if (body) {
            body->GetEdges(pieces);
        }
    }
}

// Installs the stand-in splits for one test and restores what was there.
class WithKernelSplits {
public:
    // Each install call returns the splitter that was active before, and these are kept for the
    // destructor. A converter that needs the kernel cuts must run while this object is alive.
    WithKernelSplits()
        : m_face(InstallFaceKnotSplitter(KernelFaceSplit)), m_edge(InstallEdgeParameterSplitter(KernelEdgeSplit)) {}
    ~WithKernelSplits() {
        InstallFaceKnotSplitter(m_face);
        InstallEdgeParameterSplitter(m_edge);
    }

private:
    HevKrFaceKnotSplitter m_face;
    HevKrEdgeParameterSplitter m_edge;
};

// Returns -1 for a null handle or an object that is not a body, which keeps these apart from a
// body with 0 faces.
int FaceCount(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopBody> body = object;
    return body ? body->GetNumberOfFaces() : -1;
}

}  // namespace

// ---------------------------------------------------------------- splitting

TEST(ConvertBezier, DefaultsAndBadInputGiveNoResult) {
    auto op = Converter();
    EXPECT_TRUE(op->splitFlag);
    EXPECT_TRUE(op->keepEndTangents);
    EXPECT_EQ(op->fixedPointWeight, 200.0);
    EXPECT_EQ(op->orderU, 6);
    EXPECT_EQ(op->orderV, 6);
    EXPECT_EQ(op->maximumOrder, 16);
    EXPECT_EQ(op->tolerance, 0.1);
    EXPECT_EQ(op->smoothingFactorU, 0.8);
    EXPECT_EQ(op->joinTolerance, 0.01);
    // The creator leaves the caller's handle as the only owner.
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_TRUE(op->IsA(HevKrBaseUnknown::StaticTypeDescriptor()));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrConvertBezierTopOperator");

    // No input: the caller's handle is cleared and stays null.
    HevKrRefPtr<HevKrTopObject> result = UtilityTest::SurfaceBody(Patch(4, 1, 4, 1, Wavy));
    // Run returns the very handle it was given. The result starts out filled, so the next check
    // proves that it was cleared.
    EXPECT_EQ(&op->Run(result), &result);
    EXPECT_FALSE(result);
    // An empty handle (no implementation) and a face handle instead of a body.
    for (bool split : {true, false}) {
        // Splitting and fitting must both refuse these inputs.
        op->splitFlag = split;
        op->input = HevKrMakeRef<HevKrTopBody>();
        op->Run(result);
        EXPECT_FALSE(result);
        EXPECT_TRUE(op->convertedFaces.empty());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        UtilityTest::SurfaceBody(Patch(4, 1, 4, 1, Wavy))->GetFaces(faces);
        op->input = faces.front();
        op->Run(result);
        EXPECT_FALSE(result);
    }
}

TEST(ConvertBezier, SplittingKeepsAFaceTheSplitGivesNoPiecesFor) {
    // A face split that answers no pieces: the face must not be dropped.
    const HevKrFaceKnotSplitter previous =
        InstallFaceKnotSplitter([](const HevKrRefPtr<HevKrTopFace>&, std::vector<HevKrRefPtr<HevKrTopFace>>&) {});
    auto source = Patch(4, 3, 4, 2, Wavy);
    auto op = Converter();
    op->input = UtilityTest::SurfaceBody(source);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and the
    // empty splitter would stay installed for later tests.
    InstallFaceKnotSplitter(previous);
    ASSERT_EQ(FaceCount(result), 1);
    ASSERT_EQ(op->convertedFaces.size(), 1u);
    // Splitting moves no points, so its deviation is exactly 0 and not merely small.
    EXPECT_EQ(op->deviation, 0.0);
    auto kept = SurfaceOf(op->convertedFaces.front());
    ASSERT_TRUE(kept);
    EXPECT_LT(IndependentDeviation(*kept, *source, 8), 1e-9);
}

TEST(ConvertBezier, SplittingCutsFacesAndEdgesAtEveryInnerKnot) {
    WithKernelSplits splits;
    auto source = Patch(4, 3, 4, 2, Wavy);
    auto op = Converter();
    op->input = UtilityTest::SurfaceBody(source);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    // Three spans in U times two in V.
    ASSERT_EQ(op->convertedFaces.size(), 6u);
    EXPECT_EQ(FaceCount(result), 6);
    EXPECT_EQ(op->deviation, 0.0);
    double area = 0.0;
    for (const auto& face : op->convertedFaces) {
        auto s = SurfaceOf(face);
        ASSERT_TRUE(s);
        // The count is of distinct knots, so 2 means a single span between the ends of the domain.
        EXPECT_EQ(s->GetKnotVectorU().GetNumberOfKnots(), 2);
        EXPECT_EQ(s->GetKnotVectorV().GetNumberOfKnots(), 2);
        double ua, ub, va, vb;
        s->GetDomain(ua, ub, va, vb);
        // The pieces keep the source's parameters instead of being rescaled to [0, 1]. Six
        // rectangles of 1/3 by 1/2 add up to 1, so a piece that is lost or given twice changes the
        // sum.
        area += (ub - ua) * (vb - va);
        // Every piece lies on the source at its own parameters.
        for (double a : {0.1, 0.5, 0.9}) {
            // V runs against U, so the samples lie off the line u = v, where exchanged parameters
            // would go unnoticed.
            const double u = ua + a * (ub - ua), v = va + (1.0 - a) * (vb - va);
            EXPECT_LT(ConvertBezierAt(*s, u, v).DistanceTo(ConvertBezierAt(*source, u, v)), 1e-9);
        }
    }
    EXPECT_NEAR(area, 1.0, 1e-12);

    // A curve of 4 spans in a wire body gives 4 single-span edges.
    const KrxKnotVector knots = UniformKnots(4, 4, 0.0, 1.0);
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        const double x = knots.GetGrevilleAbscissa(i);
        values.insert(values.end(), {10.0 * x, std::sin(3.0 * x), 0.5 * x * x});
    }
    HevKrRefPtr<KrxCurve> curve = HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
    // The same operator is run again, now on a wire body, so the checks below also show that the
    // faces of the first run are gone from convertedFaces.
    op->input = GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, curve, false);
    op->Run(result);
    ASSERT_EQ(op->convertedEdges.size(), 4u);
    EXPECT_TRUE(op->convertedFaces.empty());
    EXPECT_EQ(op->deviation, 0.0);
    for (const auto& edge : op->convertedEdges) {
        HevKrRefPtr<KrxCurve> piece;
        ASSERT_TRUE(edge->GetPCurve(piece, true, false));
        EXPECT_EQ(piece->GetKnotVector()->GetNumberOfKnots(), 2);
    }
    HevKrRefPtr<HevKrTopBody> joined = result;
    ASSERT_TRUE(joined);
    // The four edges meet end to end and are joined into one wire.
    EXPECT_EQ(joined->GetNumberOfWires(), 1);
}

// ---------------------------------------------------------------- fitting

TEST(ConvertBezier, AutomaticOrdersStartAtTwoAndStopAtTheFirstPairWithinTolerance) {
    // A bicubic single-span patch, clearly not quadratic.
    auto source = Patch(4, 1, 4, 1, [](double x, double y) { return 6.0 * x * x * x - 4.0 * y * y * y + x * y; });
    auto op = Converter();
    op->splitFlag = false;
    op->automaticOrder = true;
    op->tolerance = 0.01;
    // Without smoothing nothing pulls the fit away from the source, so orders of 4 can reproduce
    // this bicubic patch.
    op->smoothingFactorU = op->smoothingFactorV = 0.0;
    op->input = UtilityTest::SurfaceBody(source);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_EQ(op->convertedFaces.size(), 1u);
    auto fitted = SurfaceOf(op->convertedFaces.front());
    ASSERT_TRUE(fitted);
    const int pu = fitted->GetKnotVectorU().GetOrder();
    const int pv = fitted->GetKnotVectorV().GetOrder();
    EXPECT_EQ(fitted->GetKnotVectorU().GetNumberOfKnots(), 2);
    // The source has order 4 in both directions, so the search never needs to go higher.
    EXPECT_LE(pu, 4);
    EXPECT_LE(pv, 4);
    EXPECT_LE(op->deviation, op->tolerance);
    const double independent = IndependentDeviation(*fitted, *source);
    std::printf("automatic orders %d x %d: reported %.3g, independent %.3g\n", pu, pv, op->deviation, independent);
    EXPECT_LE(independent, op->tolerance);

    // One order less in U never meets the tolerance: the search did not
    // stop late.
    ASSERT_GT(pu, 2);
    auto lower = Converter();
    lower->splitFlag = false;
    lower->fixedOrder = true;
    lower->orderU = pu - 1;
    // V gets the source's full order, so any deviation left comes from the lowered order in U.
    lower->orderV = 4;
    lower->smoothingFactorU = lower->smoothingFactorV = 0.0;
    lower->input = UtilityTest::SurfaceBody(source);
    lower->Run(result);
    ASSERT_EQ(lower->convertedFaces.size(), 1u);
    EXPECT_GT(IndependentDeviation(*SurfaceOf(lower->convertedFaces.front()), *source), op->tolerance);
}

TEST(ConvertBezier, FixedOrdersGiveThatNetWhateverTheInput) {
    // The sources have several spans in both directions, a single span with orders below the
    // default 6, and more spans along V than along U.
    for (auto source : {Patch(4, 3, 4, 2, Wavy), Patch(3, 1, 2, 1, Wavy), Patch(5, 2, 4, 4, Wavy)}) {
        auto op = Converter();
        op->splitFlag = false;
        op->fixedOrder = true;
        op->tolerance = 1e-9;  // never met: the orders stay
        op->input = UtilityTest::SurfaceBody(source);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_EQ(op->convertedFaces.size(), 1u);
        auto fitted = SurfaceOf(op->convertedFaces.front());
        ASSERT_TRUE(fitted);
        // A single span has as many control points as its order, so the default orders of 6 give a
        // 6 x 6 net.
        EXPECT_EQ(fitted->GetNumberOfControlPointsU(), 6);
        EXPECT_EQ(fitted->GetNumberOfControlPointsV(), 6);
        const double independent = IndependentDeviation(*fitted, *source);
        EXPECT_GT(op->deviation, 0.0);
        // The reported deviation is measured at the samples; between them
        // the surface stays as close.
        EXPECT_LE(independent, 1.5 * op->deviation + 1e-9);
    }
}

TEST(ConvertBezier, MoreKnotsAlongVIsFittedExchangedAndComesBackInTheInputDirections) {
    auto source = Patch(4, 1, 4, 4, Wavy);
    auto op = Converter();
    op->splitFlag = false;
    op->fixedOrder = true;
    // Two different orders, so directions left exchanged would show as 7 x 5.
    op->orderU = 5;
    op->orderV = 7;
    op->input = UtilityTest::SurfaceBody(source);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_EQ(op->convertedFaces.size(), 1u);
    auto fitted = SurfaceOf(op->convertedFaces.front());
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->GetKnotVectorU().GetOrder(), 5);
    EXPECT_EQ(fitted->GetKnotVectorV().GetOrder(), 7);
    // Same parameters, same points: the directions were given back.
    for (double u : {0.1, 0.5, 0.8}) {
        for (double v : {0.2, 0.6, 0.95}) {
            // Compares points at equal parameters instead of closest points, since a closest-point
            // search would accept a surface with its directions exchanged.
            EXPECT_LT(ConvertBezierAt(*fitted, u, v).DistanceTo(ConvertBezierAt(*source, u, v)), 0.05);
        }
    }
}

TEST(ConvertBezier, EndTangentsAlongUAreKept) {
    // Three cubic spans along U, quadratic along V: order 6 across V
    // reproduces the rows, so the surface shows the rows' end derivatives.
    auto source = Patch(4, 3, 3, 1, Wavy);
    auto op = Converter();
    op->splitFlag = false;
    // keepEndTangents is left at its default of true, which is the setting this test depends on.
    op->fixedOrder = true;
    op->smoothingFactorU = op->smoothingFactorV = 0.0;
    op->input = UtilityTest::SurfaceBody(source);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_EQ(op->convertedFaces.size(), 1u);
    auto fitted = SurfaceOf(op->convertedFaces.front());
    ASSERT_TRUE(fitted);
    for (double u : {0.0, 1.0}) {
        for (double v : {0.0, 0.3, 0.7, 1.0}) {
            std::vector<double> S, Su, Sv, T, Tu, Tv;
            const double uv[2] = {u, v};
            source->EvaluateFirst(uv, S, Su, Sv);
            fitted->EvaluateFirst(uv, T, Tu, Tv);
            // Since x = 10 u on this patch, the derivative along U is at least 10 long, so the
            // relative bound below cannot shrink to nothing.
            const double scale = std::hypot(Su[0], Su[1], Su[2]);
            // The whole vectors are compared, so the length of the end derivative must be kept as
            // well as its direction.
            EXPECT_LT(std::hypot(Tu[0] - Su[0], Tu[1] - Su[1], Tu[2] - Su[2]), 1e-6 * scale) << u << " " << v;
        }
    }
}

TEST(ConvertBezier, AtLeastThirtySamplesPerDirection) {
    for (int order : {2, 4, 8, 16}) {
        for (int spans : {1, 3, 40}) {
            std::vector<double> t;
            // The domain [-1, 2] shows that the samples follow the knots and not a fixed [0, 1].
            // With 40 spans the 41 knots alone exceed the minimum of 30.
            const KrxKnotVector knots = UniformKnots(order, spans, -1.0, 2.0);
            HevKrConvertBezierTopOperator::SampleParameters(knots, order, t);
            ASSERT_GE(t.size(), 30u);
            EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
            EXPECT_DOUBLE_EQ(t.front(), -1.0);
            EXPECT_DOUBLE_EQ(t.back(), 2.0);
            // Every knot is a sample.
            for (int k = 0; k < knots.GetNumberOfKnots(); ++k) {
                const double knot = knots.GetKnot(k);
                // The knots come from a division and carry rounding, so they are matched within
                // 1e-12 and not exactly.
                EXPECT_TRUE(std::any_of(t.begin(), t.end(), [&](double x) { return std::fabs(x - knot) < 1e-12; }));
            }
        }
    }
}

TEST(ConvertBezier, EdgeOnAFaceIsFittedInTheParameterPlane) {
    auto source = Patch(4, 2, 4, 2, Wavy);
    // A cubic of two spans in the parameter plane, running across the patch.
    const KrxKnotVector knots = UniformKnots(4, 2, 0.0, 1.0);
    std::vector<double> uv;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        const double x = knots.GetGrevilleAbscissa(i);
        // U runs from 0.05 to 0.95 and V stays between 0.1 and 0.9. A spline lies within the hull
        // of its control points, so the whole curve stays inside the patch's unit domain.
        uv.insert(uv.end(), {0.05 + 0.9 * x, 0.5 + 0.4 * std::sin(4.0 * x)});
    }
    KrxNurbsMonoForm plane(uv, knots, 2, 1, false);
    auto onSurface = HevKrMakeRef<KrxNurbsPCurve>(plane, *source);
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromPCurve(nullptr, onSurface, false);
    ASSERT_TRUE(body);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    ASSERT_EQ(edges.size(), 1u);
    const HevKrRefPtr<HevKrTopEdge>& edge = edges.front();

    auto op = Converter();
    op->splitFlag = false;
    op->automaticOrder = true;
    op->tolerance = 1e-3;
    op->smoothingFactorU = 0.0;
    // FitEdge is called directly and not through Run, so the test gives the operator its factory
    // itself.
    op->factory = GetTopFactoryFor(body.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> made;
    ASSERT_TRUE(op->FitEdge(edge, HevKrRefPtr<KrxCurve>(onSurface), nullptr, made));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_GT(op->deviation, 0.0);
    EXPECT_LE(op->deviation, op->tolerance);

    // The fitted curve, measured independently by dense sampling: it lies
    // on the surface, and within the reported deviation of the source.
    HevKrRefPtr<KrxCurve> fitted;
    ASSERT_TRUE(made.front()->GetPCurve(fitted, true, false));
    double a, b;
    fitted->GetDomain(a, b);
    double worst = 0.0;
    for (int k = 0; k <= 200; ++k) {
        double p[3];
        fitted->Evaluate(a + (b - a) * k / 200.0, p);
        double foot[2];
        // The closest point on the surface shows that the fitted curve has not left it, which the
        // distance to the source curve does not tell separately.
        EXPECT_LT(source->ClosestPoint(Krx3DPoint(p), foot, false), 1e-3);
        double t = 0.0;
        ASSERT_TRUE(onSurface->ClosestParameter(Krx3DPoint(p), t));
        double q[3];
        onSurface->Evaluate(t, q);
        // Each of the 201 points is compared with its closest point on the source, so a different
        // speed along the curve does not count as deviation.
        worst = std::max(worst, Krx3DPoint(p).DistanceTo(Krx3DPoint(q)));
    }
    std::printf("curve on surface: reported %.3g, independent %.3g\n", op->deviation, worst);
    EXPECT_LE(worst, op->tolerance);

    // In space the same edge is fitted as a space curve.
    auto inSpace = Converter();
    inSpace->splitFlag = false;
    inSpace->fitInSpace = true;
    inSpace->factory = op->factory;
    // Empties the list so that the edge of the first fit is not mixed with the one made in space.
    made.clear();
    ASSERT_TRUE(inSpace->FitEdge(edge, HevKrRefPtr<KrxCurve>(onSurface), nullptr, made));
}

TEST(ConvertBezier, WireBodyGivesJoinedFittedEdges) {
    using UtilityTest::Bezier;
    // A cubic and a quadratic piece that meet at (4, 0, 0). Their orders, 4 and 3, differ, so each
    // edge needs its own order search.
    HevKrRefPtr<HevKrTopBody> wire = UtilityTest::WireBody(
        {Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(3, 1, 1), Krx3DPoint(4, 0, 0)}),
         Bezier({Krx3DPoint(4, 0, 0), Krx3DPoint(5, -1, -1), Krx3DPoint(6, 1, 0)})});
    auto op = Converter();
    op->splitFlag = false;
    op->automaticOrder = true;
    op->tolerance = 1e-6;
    op->smoothingFactorU = 0.0;
    op->input = wire;
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    EXPECT_TRUE(op->convertedFaces.empty());
    ASSERT_EQ(op->convertedEdges.size(), 2u);
    HevKrRefPtr<HevKrTopBody> joined = result;
    ASSERT_TRUE(joined);
    // One wire means that the fitted edges still meet at the shared point.
    EXPECT_EQ(joined->GetNumberOfWires(), 1);
    EXPECT_LE(op->deviation, 1e-6);
}

TEST(ConvertBezier, UnjoinableFacesGiveOneBodyWithEveryFace) {
    auto a = Patch(4, 2, 4, 1, Wavy);
    // The second patch lies about 50 above the first, far beyond the join tolerance, so the two
    // have no edge in common.
    auto b = Patch(4, 1, 4, 1, [](double x, double y) { return 50.0 + Wavy(x, y); });
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(a);
    body->Append(UtilityTest::SurfaceBody(b).Get());
    ASSERT_EQ(body->GetNumberOfFaces(), 2);
    auto op = Converter();
    op->splitFlag = false;
    op->fixedOrder = true;
    op->orderU = op->orderV = 5;
    op->input = body;
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    EXPECT_EQ(op->convertedFaces.size(), 2u);
    EXPECT_EQ(FaceCount(result), 2);
}

TEST(ConvertBezier, ReferenceWithAnotherFaceCountIsIgnored) {
    auto op = Converter();
    op->splitFlag = false;
    op->useReference = true;
    op->input = UtilityTest::SurfaceBody(Patch(4, 2, 4, 1, Wavy));
    HevKrRefPtr<HevKrTopBody> reference = UtilityTest::SurfaceBody(Patch(5, 1, 5, 1, Wavy));
    reference->Append(UtilityTest::SurfaceBody(Patch(3, 1, 3, 1, Wavy)).Get());
    op->reference = reference;
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    // The two faces of the reference cannot be paired with the single input face, and Run itself
    // switches the flag off.
    EXPECT_FALSE(op->useReference);
    ASSERT_EQ(op->convertedFaces.size(), 1u);
    // The face's own orders were used, not the reference's 5.
    EXPECT_EQ(SurfaceOf(op->convertedFaces.front())->GetKnotVectorU().GetOrder(), 4);

    // With an equal count the reference's orders are taken.
    auto same = Converter();
    same->splitFlag = false;
    same->useReference = true;
    same->input = UtilityTest::SurfaceBody(Patch(4, 2, 4, 1, Wavy));
    // The reference has different orders in U and V, 5 and 3, so taking them in exchanged
    // directions would be noticed.
    same->reference = UtilityTest::SurfaceBody(Patch(5, 1, 3, 1, Wavy));
    same->Run(result);
    EXPECT_TRUE(same->useReference);
    ASSERT_EQ(same->convertedFaces.size(), 1u);
    auto fitted = SurfaceOf(same->convertedFaces.front());
    EXPECT_EQ(fitted->GetKnotVectorU().GetOrder(), 5);
    EXPECT_EQ(fitted->GetKnotVectorV().GetOrder(), 3);
}

TEST(ConvertBezier, NullOrEmptyFacesAndEdgesAreSkippedWithoutAResult) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(Patch(4, 2, 4, 1, Wavy));
    auto op = Converter();
    op->splitFlag = false;
    // FitFace and FitEdge are called without Run here, so the factory is set by hand.
    op->factory = GetTopFactoryFor(body.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    auto surface = Patch(4, 2, 4, 1, Wavy);
    // A null face, an empty face handle and a face without a surface.
    EXPECT_FALSE(op->FitFace(nullptr, surface, nullptr, nullptr, faces));
    EXPECT_FALSE(op->FitFace(HevKrMakeRef<HevKrTopFace>(), surface, nullptr, nullptr, faces));
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_FALSE(op->FitFace(faces.front(), nullptr, nullptr, nullptr, faces));
    // The list already held the body's face, and the refused call must not add to it.
    EXPECT_EQ(faces.size(), 1u);
    EXPECT_FALSE(op->FitEdge(nullptr, nullptr, nullptr, edges));
    EXPECT_TRUE(edges.empty());
    // Refused calls leave the operator's results untouched, so the deviation is still 0.
    EXPECT_EQ(op->deviation, 0.0);
    EXPECT_TRUE(op->convertedFaces.empty());
}
