// Tangent-line extension of curve families: the extended family contains the
// curve (shifted to start at 1), the added pieces are straight, of length L
// along the unit end tangents, and meet the curve tangentially.
#include "kernel/queries/KrxTangentExtension.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "QueryShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Vec = std::vector<double>;

Vec TangentExtensionAt(const KrxNurbsMonoForm& c, double t, bool side = true, Vec* d1 = nullptr) {
    Vec p(3, 0.0);
    Vec d(3, 0.0);
    c.EvaluateFormRaw(t, side, 0, p.data(), d.data());
    if (d1 != nullptr) {
        *d1 = d;
    }
    return p;
}

double TangentExtensionNorm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

Vec Unit(const Vec& a) {
    const double n = TangentExtensionNorm(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}

double TangentExtensionDistance(const Vec& a, const Vec& b) { return TangentExtensionNorm({a[0] - b[0], a[1] - b[1], a[2] - b[2]}); }

Vec Along(const Vec& p, const Vec& t, double s) { return {p[0] + s * t[0], p[1] + s * t[1], p[2] + s * t[2]}; }

// A cubic of order 5 on [2, 5]: a domain that does not start at 0.
HevKrRefPtr<KrxNurbsMonoForm> QuarticOnShiftedDomain() {
    const double knots[3] = {2.0, 3.5, 5.0};
    const int multiplicities[3] = {5, 1, 5};
    const std::vector<double> p = {0, 0, 0, 1, 0.5, 0.2, 2, 1.5, -0.3, 3, 1, 0.4, 4, 2, 0.1, 5, 1, 1};
    return HevKrMakeRef<KrxNurbsMonoForm>(p, KrxKnotVector(5, 3, knots, multiplicities), 3, 1, false);
}

HevKrRefPtr<KrxNurbsMonoForm> TangentExtensionPolyline() {
    return QueryShapes::Polynomial({0, 0, 0, 1, 1, 0, 3, 1, 2, 4, 0, 2}, 2);
}

HevKrRefPtr<KrxNurbsMonoForm> QuarterArc() {
    const double centre[3] = {1.0, -2.0, 0.5};
    return QueryShapes::CircleArc(3.0, centre, 1);
}

struct CurveCase {
    const char* name;
    HevKrRefPtr<KrxNurbsMonoForm> (*make)();
};

const CurveCase kCurves[] = {
    {"wavy cubic", &QueryShapes::WavyCubic},
    {"rational quarter arc", &QuarterArc},
    {"order-2 polyline", &TangentExtensionPolyline},
    {"order 5 on [2, 5]", &QuarticOnShiftedDomain},
};

// Checks the extended family against the curve for the length L.
void ExpectExtension(const KrxNurbsMonoForm& curve, const KrxNurbsMonoForm& e, double L) {
    const double a = curve.GetStartParameter();
    const double b = curve.GetEndParameter();
    const double tol = 1e-9 * std::max(1.0, std::fabs(L));
    EXPECT_EQ(e.GetOrder(), curve.GetOrder());
    EXPECT_EQ(e.IsRational(), curve.IsRational());
    EXPECT_NEAR(e.GetStartParameter(), 0.0, 1e-12);
    EXPECT_NEAR(e.GetEndParameter(), b - a + 2.0, 1e-12);

    // The curve itself, shifted to start at 1.
    for (int i = 0; i <= 40; ++i) {
        const double t = a + (b - a) * i / 40.0;
        EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(e, 1.0 + t - a), TangentExtensionAt(curve, t)), 1e-9) << "t " << t;
    }

    Vec ds;
    Vec de;
    const Vec S = TangentExtensionAt(curve, a, true, &ds);
    const Vec E = TangentExtensionAt(curve, b, true, &de);
    const Vec Ts = Unit(ds);
    const Vec Te = Unit(de);
    // Start piece on [0, 1]: the straight segment from S - L Ts to S.
    EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(e, 0.0), Along(S, Ts, -L)), tol);
    EXPECT_NEAR(TangentExtensionDistance(TangentExtensionAt(e, 0.0), TangentExtensionAt(e, 1.0)), std::fabs(L), tol);
    // End piece: from E to E + L Te.
    const double end = e.GetEndParameter();
    EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(e, end), Along(E, Te, L)), tol);
    EXPECT_NEAR(TangentExtensionDistance(TangentExtensionAt(e, end - 1.0), TangentExtensionAt(e, end)), std::fabs(L), tol);
    // Every point of the pieces lies on its line, in order.
    for (int i = 0; i <= 10; ++i) {
        const double s = i / 10.0;
        EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(e, s), Along(S, Ts, -L * (1.0 - s))), tol) << "start piece " << s;
        EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(e, end - 1.0 + s), Along(E, Te, L * s)), tol) << "end piece " << s;
    }
    // G1 joins: the unit tangents on both sides of each junction agree.
    if (L > 0.0) {
        for (double junction : {1.0, end - 1.0}) {
            Vec below;
            Vec above;
            TangentExtensionAt(e, junction, true, &below);
            TangentExtensionAt(e, junction, false, &above);
            EXPECT_LT(TangentExtensionDistance(Unit(below), Unit(above)), 1e-9) << "junction " << junction;
        }
    }
}

TEST(TangentExtension, ExtendedCurveContainsTheCurveBetweenStraightTangentPieces) {
    for (const CurveCase& c : kCurves) {
        for (double L : {1000.0, 2.5, 0.0, -1.5}) {
            SCOPED_TRACE(::testing::Message() << c.name << " L " << L);
            HevKrRefPtr<KrxNurbsMonoForm> curve = c.make();
            const KrxNurbsMonoForm before(*curve);
            HevKrRefPtr<KrxNurbsMonoForm> result;
            KrxCurveTangentExtender extender(L);
            extender.Extend(result, curve);
            ASSERT_TRUE(result);
            ExpectExtension(*curve, *result, L);
            // The input is not touched.
            EXPECT_TRUE(*curve == before);
        }
    }
}

TEST(TangentExtension, FreeFunctionGivesTheSameFamily) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = QueryShapes::WavyCubic();
    const KrxCurveTangentExtender extender(1000.0);
    HevKrRefPtr<KrxNurbsMonoForm> viaObject;
    HevKrRefPtr<KrxNurbsMonoForm> viaFunction;
    extender.Extend(viaObject, curve);
    ExtendCurveByTangentLines(extender, viaFunction, curve.Get());
    ASSERT_TRUE(viaObject);
    ASSERT_TRUE(viaFunction);
    EXPECT_TRUE(*viaObject == *viaFunction);
    // A second call on the same object uses the same length.
    HevKrRefPtr<KrxNurbsMonoForm> again;
    extender.Extend(again, curve);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == *viaObject);
}

TEST(TangentExtension, ZeroDerivativeAtAnEndGivesAZeroLengthPiece) {
    // The first two control points coincide: the derivative at the start is 0.
    HevKrRefPtr<KrxNurbsMonoForm> curve =
        QueryShapes::Polynomial({0, 0, 0, 0, 0, 0, 2, 1, 0, 3, 0, 1, 5, 1, 1}, 4);
    HevKrRefPtr<KrxNurbsMonoForm> result;
    KrxCurveTangentExtender(50.0).Extend(result, curve);
    ASSERT_TRUE(result);
    const Vec S = TangentExtensionAt(*curve, curve->GetStartParameter());
    for (double s : {0.0, 0.3, 0.7, 1.0}) {
        EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(*result, s), S), 1e-12) << s;
    }
    // The end piece is an ordinary one.
    Vec de;
    const Vec E = TangentExtensionAt(*curve, curve->GetEndParameter(), true, &de);
    EXPECT_LT(TangentExtensionDistance(TangentExtensionAt(*result, result->GetEndParameter()), Along(E, Unit(de), 50.0)), 1e-9);
}

TEST(TangentExtension, LengthIsStoredAsGiven) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double L : {0.0, -3.0, 1000.0, inf, -inf}) {
        EXPECT_EQ(KrxCurveTangentExtender(L).GetLength(), L);
    }
    EXPECT_TRUE(std::isnan(KrxCurveTangentExtender(nan).GetLength()));
}

TEST(TangentExtension, NonFiniteLengthLeavesTheOutputEmpty) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = QueryShapes::WavyCubic();
    for (double L : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        HevKrRefPtr<KrxNurbsMonoForm> result = QueryShapes::WavyCubic();
        KrxCurveTangentExtender(L).Extend(result, curve);
        EXPECT_FALSE(result) << L;
    }
}

TEST(TangentExtension, MissingOrUnjoinableCurveLeavesTheOutputEmpty) {
    // Two forms on one knot vector: the single-form pieces cannot be joined.
    const std::vector<double> twoForms = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0, 2, 2, 0};
    HevKrRefPtr<KrxNurbsMonoForm> family =
        HevKrMakeRef<KrxNurbsMonoForm>(twoForms, KrxKnotVector(3, 0.0, 1.0, 0.001), 3, 2, false);
    // A plane curve: its dimension differs from the 3-D pieces.
    const std::vector<double> planar = {0, 0, 1, 1, 2, 0};
    HevKrRefPtr<KrxNurbsMonoForm> plane =
        HevKrMakeRef<KrxNurbsMonoForm>(planar, KrxKnotVector(3, 0.0, 1.0, 0.001), 2, 1, false);
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> curve;
    };
    const Case cases[] = {{"null curve", HevKrRefPtr<KrxNurbsMonoForm>()}, {"two forms", family}, {"2-D", plane}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder starts filled: Extend must empty it.
        HevKrRefPtr<KrxNurbsMonoForm> result = QueryShapes::WavyCubic();
        KrxCurveTangentExtender(10.0).Extend(result, c.curve);
        EXPECT_FALSE(result);
        HevKrRefPtr<KrxNurbsMonoForm> direct = QueryShapes::WavyCubic();
        ExtendCurveByTangentLines(KrxCurveTangentExtender(10.0), direct, c.curve.Get());
        EXPECT_FALSE(direct);
    }
}

TEST(TangentExtension, PiecesAreOrderTwoSegmentsAndJoinNeedsAllParts) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = QueryShapes::WavyCubic();
    const KrxCurveTangentExtender extender(4.0);
    HevKrRefPtr<KrxNurbsMonoForm> start;
    HevKrRefPtr<KrxNurbsMonoForm> end;
    MakeTangentLinePiece(extender, start, *curve, curve->GetStartParameter(), true);
    MakeTangentLinePiece(extender, end, *curve, curve->GetEndParameter(), false);
    ASSERT_TRUE(start);
    ASSERT_TRUE(end);
    for (const KrxNurbsMonoForm* piece : {start.Get(), end.Get()}) {
        EXPECT_EQ(piece->GetOrder(), 2);
        EXPECT_EQ(piece->GetNumberOfControlPoints(), 2);
        EXPECT_EQ(piece->GetStartParameter(), 0.0);
        EXPECT_EQ(piece->GetEndParameter(), 1.0);
        EXPECT_NEAR(TangentExtensionDistance(TangentExtensionAt(*piece, 0.0), TangentExtensionAt(*piece, 1.0)), 4.0, 1e-12);
    }
    // The end of the start piece and the start of the end piece are the
    // curve's own end points.
    EXPECT_EQ(TangentExtensionAt(*start, 1.0), TangentExtensionAt(*curve, curve->GetStartParameter()));
    EXPECT_EQ(TangentExtensionAt(*end, 0.0), TangentExtensionAt(*curve, curve->GetEndParameter()));

    HevKrRefPtr<KrxNurbsMonoForm> joined;
    JoinCurvePieces(joined, curve.Get(), start.Get(), end.Get());
    ASSERT_TRUE(joined);
    ExpectExtension(*curve, *joined, 4.0);
    // The pieces given are raised on copies: they stay of order 2.
    EXPECT_EQ(start->GetOrder(), 2);
    EXPECT_EQ(end->GetOrder(), 2);

    for (int missing = 0; missing < 3; ++missing) {
        HevKrRefPtr<KrxNurbsMonoForm> result = QueryShapes::WavyCubic();
        JoinCurvePieces(result, missing == 0 ? nullptr : curve.Get(), missing == 1 ? nullptr : start.Get(),
                        missing == 2 ? nullptr : end.Get());
        EXPECT_FALSE(result) << "missing " << missing;
    }
}

}  // namespace
