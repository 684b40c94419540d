// A cut across a curved strip told which side to keep by a side point: the
// body's normal there given by the caller (the point lies on the strip at
// known parameters) keeps the same piece as the normal the cut finds by
// searching the body, on strips and cuts the cut was not written for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// A bicubic strip 20 long (u) and 4 wide (v), bent to an S of amplitude `a`
// along its length, lifted across it and twisted by `twist`.
HevKrRefPtr<KrxNurbsDiPar> Strip(double a, double twist) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                        false);
    const double bend[4] = {0.0, 1.0, -1.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double across = 4.0 * j / 3.0;
            s->SetControlPoint(i, j,
                               Krx3DPoint(20.0 * i / 3.0 + twist * (j - 1.5) * (i - 1.5), across + a * bend[i],
                                          0.15 * across * across + 0.4 * a * bend[i] * (1.0 + 0.2 * j)));
        }
    }
    return s;
}

// The area of the whole strip by 24-point Gauss rules in u and v per
// twelfth: independent of any trim.
double StripArea(const KrxNurbsDiPar& s) {
    static const double x[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
    static const double w[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
    const int cells = 12;
    double area = 0.0;
    for (int cu = 0; cu < cells; ++cu) {
        for (int cv = 0; cv < cells; ++cv) {
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    const double uv[2] = {(cu + 0.5 + 0.5 * x[a]) / cells, (cv + 0.5 + 0.5 * x[b]) / cells};
                    std::vector<double> S, Su, Sv;
                    s.EvaluateFirst(uv, S, Su, Sv);
                    const Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
                    area += w[a] * w[b] * n.Length() * 0.25 / (cells * cells);
                }
            }
        }
    }
    return area;
}

Krx3DVector UnitNormal(const KrxNurbsDiPar& s, const double* uv, Krx3DPoint& point) {
    std::vector<double> S, Su, Sv;
    s.EvaluateFirst(uv, S, Su, Sv);
    point = Krx3DPoint(S[0], S[1], S[2]);
    const Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
    return n / n.Length();
}

double BodyArea(const HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double area = 0.0;
    for (const auto& f : faces) area += f->GetArea();
    return area;
}

struct Cut {
    bool done = false;
    HevKrRefPtr<HevKrTopBody> piece;
};

Cut CutStrip(const HevKrRefPtr<HevKrTopBody>& strip, const HevKrRefPtr<HevKrTopBody>& curve, const Krx3DPoint& at,
             const Krx3DVector& direction, const Krx3DVector* normal) {
    Cut out;
    HevKrTopTrimBodyAtWire cut(strip, curve, nullptr, nullptr, true, false, false);
    cut.SetSidePoint(at, direction, 0);
    if (normal != nullptr) cut.SetSideNormal(*normal);
    cut.SetTolerances(0.001, 0.001);
    cut.SetPullCutOntoDomain(true);
    if (!cut.Execute()) return out;
    HevKrRefPtr<HevKrTopObject> result;
    cut.GetResult(result);
    out.piece = HevKrRefPtr<HevKrTopBody>(result);
    out.done = static_cast<bool>(out.piece);
    return out;
}

TEST(TrimSideNormal, AGivenNormalKeepsThePieceTheSearchedNormalKeepsAcrossCurvedStrips) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    struct Case {
        double amplitude, twist;
        double u0, u1, bow;  // the cut from (u0, 0) to (u1, 1), bowed along u
    } cases[] = {
        {0.0, 0.0, 0.12, 0.16, 0.0},   {0.5, 0.3, 0.08, 0.14, 0.03},  {1.5, -0.6, 0.88, 0.83, -0.04},
        {3.0, 0.9, 0.2, 0.1, 0.05},    {2.2, 0.0, 0.93, 0.9, 0.02},   {1.0, 1.4, 0.5, 0.55, -0.06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude << " twist " << c.twist << " cut " << c.u0
                                        << " to " << c.u1);
        HevKrRefPtr<KrxNurbsDiPar> surface = Strip(c.amplitude, c.twist);
        HevKrRefPtr<HevKrTopBody> strip = UtilityTest::SurfaceBody(surface);
        ASSERT_TRUE(strip);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        strip->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        // The cut as a curve on the strip in its parameters, rail to rail.
        const std::vector<double> uv = {c.u0,
                                        0.0,
                                        c.u0 + (c.u1 - c.u0) / 3.0 + c.bow,
                                        1.0 / 3.0,
                                        c.u0 + 2.0 * (c.u1 - c.u0) / 3.0 + c.bow,
                                        2.0 / 3.0,
                                        c.u1,
                                        1.0};
        const KrxNurbsMonoForm parameters(uv, KrxKnotVector(4, 0.0, 1.0, 0.001), 2, 1, false);
        auto onSurface = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameters, surface.Get()));
        HevKrRefPtr<HevKrTopBody> curve = factory->CreateBodyFromPCurveOnFace(nullptr, onSurface, faces[0].Get(), true);
        ASSERT_TRUE(curve);
        const double start[2] = {c.u0, 0.0};
        Krx3DPoint at;
        const Krx3DVector normal = UnitNormal(*surface, start, at);
        const double whole = StripArea(*surface);
        double kept[2] = {0.0, 0.0};
        for (const double sense : {1.0, -1.0}) {
            const Krx3DVector direction = normal * sense;
            const Cut searched = CutStrip(strip, curve, at, direction, nullptr);
            const Cut given = CutStrip(strip, curve, at, direction, &normal);
            ASSERT_TRUE(searched.done);
            ASSERT_TRUE(given.done);
            const double a = BodyArea(searched.piece), b = BodyArea(given.piece);
            // The same piece, made the same way: the same area to rounding.
            EXPECT_NEAR(b, a, 1e-12 * whole);
            EXPECT_GT(a, 0.0);
            EXPECT_LT(a, whole);
            kept[sense > 0.0 ? 0 : 1] = a;
            // The normal is read: the opposite one keeps the other piece.
            const Krx3DVector against = normal * -1.0;
            const Cut turned = CutStrip(strip, curve, at, direction, &against);
            ASSERT_TRUE(turned.done);
            EXPECT_NEAR(BodyArea(turned.piece), whole - a, 1e-5 * whole);
        }
        // The two senses keep the two pieces: together the whole strip, by
        // its own quadrature.
        EXPECT_NEAR(kept[0] + kept[1], whole, 1e-5 * whole);
    }
}

}  // namespace
